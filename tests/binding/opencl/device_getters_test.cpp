// Every getter of every version, through the OpenCL test layer presenting PoCL as that
// version: each answers, and the values agree with what clinfo prints for the same device
// (clinfo runs once for all versions).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "binding_versions.h"
#include "common/string_helpers.h"
#include "getter_transcript.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;

namespace {

// The first platform's and the first device's lines of `clinfo --raw`, by query name.
struct clinfo_answers {
    std::map<std::string, std::string> platform;
    std::map<std::string, std::string> device;
};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line "  NAME   value": the name, then the value after the run of blanks.
void add_line(std::map<std::string, std::string>& answers, const std::string& line) {
    const std::string rest = trimmed(line);
    const std::size_t blank = rest.find(' ');
    if (blank == std::string::npos)
        return;
    answers.emplace(rest.substr(0, blank), trimmed(rest.substr(blank)));
}

clinfo_answers run_clinfo() {
    clinfo_answers answers;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("clinfo --raw 2>/dev/null", "r"),
                                                     pclose);
    if (!pipe)
        return answers;
    const std::string device_prefix = "[POCL/0]";
    bool in_platform_block = false;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.rfind("#PLATFORMS", 0) == 0) {
            in_platform_block = true;
        } else if (line.rfind(device_prefix, 0) == 0) {
            add_line(answers.device, line.substr(device_prefix.size()));
        } else if (line.rfind("[", 0) == 0 || line.empty()) {
            in_platform_block = false;
        } else if (in_platform_block) {
            add_line(answers.platform, line);
        }
    }
    return answers;
}

std::string spaced_words(const std::string& text) {
    return test::as_text(quarn::internal::split_space(text));
}

struct version_transcript {
    std::string presented;  // the version the layer presents, "1.0" ... "2.2"
    test::getter_transcript got;
};

// Every getter of the version on its first device, in a child in front of the layer.
template <typename Version>
version_transcript transcript_of() {
    test::layer_child child;
    child.config().present_all(Version::presented);
    const std::string path = child.directory() + "/getters.txt";
    const test::child_result result = child.run([&] {
        const std::vector<typename Version::device> devices = Version::all_devices();
        if (devices.empty())
            return 3;
        test::write_transcript(test::call_every_getter<Version>(devices.front()), path);
        return 0;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
    return {Version::presented, test::read_transcript(path)};
}

// clinfo runs once: what it prints does not change with the version the layer presents.
TEST(DeviceGetters, EveryGetterOfEveryVersionAnswersWhatClinfoPrints) {
    const std::vector<version_transcript> versions = {
        transcript_of<test::opencl_1_0_version>(), transcript_of<test::opencl_1_1_version>(),
        transcript_of<test::opencl_1_2_version>(), transcript_of<test::opencl_2_0_version>(),
        transcript_of<test::opencl_2_1_version>(), transcript_of<test::opencl_2_2_version>(),
    };
    clinfo_answers clinfo = run_clinfo();
    ASSERT_FALSE(clinfo.device.empty()) << "clinfo --raw printed no device";

    for (const auto& [presented_version, transcript] : versions) {
        SCOPED_TRACE("OpenCL " + presented_version);
        test::getter_transcript got = transcript;
        ASSERT_FALSE(got.empty());
        for (const auto& [getter, value] : got) {
            EXPECT_TRUE(value.empty() || value.front() != '!') << getter << " raised " << value;
        }
        const std::string presented = "OpenCL " + presented_version + " PoCL";
        EXPECT_EQ(got["device_version"], presented);
        EXPECT_EQ(got["platform.version"], presented);

        EXPECT_EQ(got["name"], clinfo.device["CL_DEVICE_NAME"]);
        EXPECT_EQ(got["vendor"], clinfo.device["CL_DEVICE_VENDOR"]);
        EXPECT_EQ(got["max_compute_units"], clinfo.device["CL_DEVICE_MAX_COMPUTE_UNITS"]);
        EXPECT_EQ(got["global_mem_size"], clinfo.device["CL_DEVICE_GLOBAL_MEM_SIZE"]);
        EXPECT_EQ(got["max_mem_alloc_size"], clinfo.device["CL_DEVICE_MAX_MEM_ALLOC_SIZE"]);
        EXPECT_EQ(got["local_mem_size"], clinfo.device["CL_DEVICE_LOCAL_MEM_SIZE"]);
        EXPECT_EQ(got["max_work_item_sizes"],
                  spaced_words(clinfo.device["CL_DEVICE_MAX_WORK_ITEM_SIZES"]));
        EXPECT_EQ(got["extensions"], spaced_words(clinfo.device["CL_DEVICE_EXTENSIONS"]));
        EXPECT_EQ(got["get_platform"], clinfo.platform["CL_PLATFORM_NAME"]);
        EXPECT_EQ(got["platform.name"], clinfo.platform["CL_PLATFORM_NAME"]);
        EXPECT_EQ(got["platform.vendor"], clinfo.platform["CL_PLATFORM_VENDOR"]);
        EXPECT_EQ(got["platform.extensions"],
                  spaced_words(clinfo.platform["CL_PLATFORM_EXTENSIONS"]));
        EXPECT_EQ(got["platform.is_full_profile"],
                  test::as_text(clinfo.platform["CL_PLATFORM_PROFILE"] == "FULL_PROFILE"));
    }
}

}  // namespace
