// libqv opens the ICD loader as libOpenCL.so, else as libOpenCL.so.1 (all that an installation
// without development files has). An empty file of a name on the search path stands for a
// name that cannot be loaded: the dynamic linker stops at it.
#include "libqv_child.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace norvel::test {
namespace {

struct search_case {
    const char* name;
    bool development_link_loads;
    bool runtime_name_loads;
    const char* served;
};

class LoaderSearch : public testing::TestWithParam<search_case> {};

TEST_P(LoaderSearch, TriesBothNames) {
    const search_case& c = GetParam();
    layer_child layer;
    const std::string& directory = layer.directory();
    const std::string layer_file = opencl_layer_directory() + "/libOpenCL.so";
    for (const auto& [file, loads] : {std::pair{"/libOpenCL.so", c.development_link_loads},
                                      std::pair{"/libOpenCL.so.1", c.runtime_name_loads}}) {
        if (loads)
            std::filesystem::create_symlink(layer_file, directory + file);
        else
            std::ofstream(directory + file).close();
    }
    // The probe finds its OpenCL library through the search path, as an installed program does.
    layer.no_preload()
        .set("LD_LIBRARY_PATH", directory)
        .set("QV_LOG_LEVEL", "info")
        .set("QV_LOG_TARGET", "file");
    layer.config().present_all("1.2");
    const child_result child = layer.run([] {
        execl(LIBQV_PROBE, LIBQV_PROBE, static_cast<char*>(nullptr));
        return 127;
    });
    const std::string log_text = read_file(directory + "/libqv.log");

    ASSERT_EQ(child.exit_status, 0) << child.output;
    EXPECT_EQ(child.output, c.served);
    const std::vector<std::string> info = messages(parse_log(log_text), {"info"});
    const bool loaded = *c.served != '\0';
    const std::vector<std::string> start{
        "Attempting to load OpenCL library.",
        loaded ? "Started initialization of libqv." : "OpenCL was not loaded.  ICD was not found."};
    ASSERT_GE(info.size(), 2u) << log_text;
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 2), start) << log_text;
    EXPECT_EQ(info.back(), loaded ? "Closing OpenCL library." : "Completed shutdown of libqv.")
        << log_text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, LoaderSearch,
    testing::Values(search_case{"development_link", true, false, "device 1 type 3 node 1\n"},
                    search_case{"runtime_name", false, true, "device 1 type 3 node 1\n"},
                    search_case{"neither", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvel::test
