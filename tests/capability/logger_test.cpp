// QV_LOG_LEVEL and QV_LOG_TARGET: what is written, where, and how they are read.
#include "libqv.h"
#include "libqv_child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace norvel::test {
namespace {

using environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// One scripted platform with one OpenCL 1.2 device, which is the single device that
// list_devices_repeatedly requires.
opencl_layer_config one_device() {
    return opencl_layer_config{}.scripted().add_platform().add_device("OpenCL 1.2");
}

// A body that gets libqv to build its state through one device query; it exits 0 only on
// QV_SUCCESS.
int build_state() {
    return qv_get_root_devices(0, nullptr, nullptr, nullptr) == QV_SUCCESS ? 0 : 1;
}

struct logger_case {
    const char* name;
    environment settings;
    bool file_created;
    std::vector<std::string> levels;  // the levels of the lines in the file, or empty
};

class LoggerSettings : public testing::TestWithParam<logger_case> {};

TEST_P(LoggerSettings, ChooseTheLinesAndTheirPlace) {
    const logger_case& c = GetParam();
    libqv_setup setup(one_device());
    for (const auto& [name, value] : c.settings)
        setup.set(name, value);
    const libqv_run run = run_libqv(setup, build_state);
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, "") << "nothing reaches the console";
    EXPECT_EQ(run.log_file_created, c.file_created);
    std::vector<std::string> levels;
    // Runs of the same level are collapsed, so trace, trace, info, trace gives {trace, info,
    // trace}. This keeps the expectation independent of how many lines each phase writes.
    for (const log_entry& entry : run.log) {
        if (levels.empty() || levels.back() != entry.level)
            levels.push_back(entry.level);
        // Every line must carry the logger name "libvq".
        EXPECT_EQ(entry.logger, "libvq");
    }
    EXPECT_EQ(levels, c.levels) << run.log_text;
}

// An empty value, which removes the variable from the child's environment instead of setting it.
const std::optional<std::string> unset;

// Each case changes the defaults QV_LOG_LEVEL=info and QV_LOG_TARGET=file. A file only appears for
// levels at or below info, and the values are read case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Combinations, LoggerSettings,
    testing::Values(
        logger_case{"nothing_set", {{"QV_LOG_LEVEL", unset}, {"QV_LOG_TARGET", unset}}, false, {}},
        logger_case{"level_without_target", {{"QV_LOG_TARGET", unset}}, false, {}},
        logger_case{"target_none", {{"QV_LOG_TARGET", "none"}}, false, {}},
        logger_case{"target_in_capitals", {{"QV_LOG_TARGET", "FILE"}}, false, {}},
        // While the level is off no sink is built, so not even the file is made.
        logger_case{"file_without_level", {{"QV_LOG_LEVEL", unset}}, false, {}},
        logger_case{"level_warning_is_off", {{"QV_LOG_LEVEL", "warning"}}, false, {}},
        logger_case{"level_in_capitals_is_off", {{"QV_LOG_LEVEL", "INFO"}}, false, {}},
        logger_case{"level_off", {{"QV_LOG_LEVEL", "off"}}, false, {}},
        logger_case{"info", {{"QV_LOG_LEVEL", "info"}}, true, {"info"}},
        logger_case{"error_hides_info", {{"QV_LOG_LEVEL", "error"}}, true, {}},
        logger_case{
            "trace", {{"QV_LOG_LEVEL", "trace"}}, true, {"trace", "info", "trace", "info"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogFile, IsAppendedTo) {
    const libqv_run run = run_libqv(libqv_setup(one_device()), [] {
        // The body runs in the child's directory, so this relative file is the very libqv.log read
        // afterwards. It is written before libqv logs anything.
        std::ofstream("libqv.log") << "earlier line\n";
        return build_state();
    });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    // rfind with position 0 tests for a prefix: the earlier line must still come first, with
    // libqv's lines after it.
    EXPECT_EQ(run.log_text.rfind("earlier line\n", 0), 0u) << run.log_text;
    EXPECT_NE(run.log_text.find("[libvq] [info] Started initialization of libqv."),
              std::string::npos);
}

// Lists the devices a few times, as a client does.
int list_devices_repeatedly() {
    // Five rounds, so log sites after the first also run against the discarding log. Each round
    // must still see exactly one device.
    for (int round = 0; round < 5; ++round) {
        uint64_t count = 0;
        if (qv_get_root_devices(0, nullptr, &count, nullptr) != QV_SUCCESS)
            return 3;
        if (count != 1)
            return 4;
    }
    return 0;
}

// The exact standard-error text. "Is a directory" follows from the directory created under the
// log's name.
constexpr std::string_view unopenable_notice =
    "QV_LOG_TARGET=file: cannot open \"libqv.log\" (Is a directory); this log is discarded.\n";

// A log file that cannot be opened is said once on standard error, then the log discards:
// no log site tries to open it again, and no call fails.
TEST(LogFile, ThatCannotBeOpenedIsSaidOnceAndDiscarded) {
    libqv_setup setup(one_device());
    setup.set("QV_LOG_LEVEL", "trace");
    const libqv_run run = run_libqv(setup, [] {
        // A directory in the file's place makes opening fail. Comparing the whole output against
        // one notice proves the notice is written only once.
        std::filesystem::create_directory("libqv.log");
        return list_devices_repeatedly();
    });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, unopenable_notice);
}

TEST(LogFile, ThatCannotBeOpenedIsNotTriedWhileTheLevelIsOff) {
    libqv_setup setup(one_device());
    // With the level unset no sink is built, so no open is tried and the notice never appears.
    setup.set("QV_LOG_LEVEL", unset);
    const libqv_run run = run_libqv(setup, [] {
        std::filesystem::create_directory("libqv.log");
        return list_devices_repeatedly();
    });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_EQ(run.child.output, "");
}

TEST(LogFile, InADirectoryThatIsGoneFailsNoCall) {
    const libqv_run run = run_libqv(libqv_setup(one_device()), [] {
        // A working directory that no longer exists: the log file cannot be created.
        std::filesystem::create_directory("gone");
        // Leaves the child in a deleted working directory. Returning 2 tells a failed setup apart
        // from the 3 and 4 of list_devices_repeatedly.
        if (chdir("gone") != 0 || rmdir("../gone") != 0)
            return 2;
        return list_devices_repeatedly();
    });
    EXPECT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_FALSE(run.log_file_created);
    EXPECT_NE(run.child.output.find("QV_LOG_TARGET=file: cannot open \"libqv.log\""),
              std::string::npos)
        << run.child.output;
}

TEST(Console, WritesColouredLinesToStandardError) {
    const libqv_run run = run_libqv(libqv_setup(one_device()).set("QV_LOG_TARGET", "console"), [] {
        // Standard output goes nowhere: whatever the child shows came through standard error.
        const int null_output = open("/dev/null", O_WRONLY);
        dup2(null_output, STDOUT_FILENO);
        return build_state();
    });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_FALSE(run.log_file_created);
    EXPECT_NE(
        run.child.output.find("[libvq] [\033[32minfo\033[m] Started initialization of libqv."),
        std::string::npos)
        << run.child.output;
    EXPECT_NE(run.child.output.find("Closing OpenCL library."), std::string::npos);
}

TEST(Settings, AreReadOnceAtTheFirstLine) {
    const libqv_run run = run_libqv(libqv_setup(one_device()), [] {
        // This stub call writes the first log line, which reads the settings. The setenv calls
        // after it must therefore have no effect, and the start-up line still reaches the file.
        qv_management_call(0, nullptr, nullptr);
        setenv("QV_LOG_LEVEL", "off", 1);
        setenv("QV_LOG_TARGET", "none", 1);
        return build_state();
    });
    ASSERT_EQ(run.child.exit_status, 0) << run.child.output;
    EXPECT_NE(run.log_text.find("Started initialization of libqv."), std::string::npos)
        << run.log_text;
}

// libqv unloaded and loaded again registers its logger anew, and no logger of the unloaded
// library is left behind for the process's exit to destroy.
TEST(Unload, LeavesTheLogToTheNextLoad) {
    // Nothing is preloaded. LD_LIBRARY_PATH leads the reload probe to the layer's OpenCL library,
    // and the probe is started with execl because only a new program reads that path. 127 is
    // returned only if execl fails.
    layer_child layer;
    layer.config() = one_device();
    layer.no_preload()
        .set("LD_LIBRARY_PATH", opencl_layer_directory())
        .set("QV_LOG_LEVEL", "info")
        .set("QV_LOG_TARGET", "file");
    const child_result child = layer.run([] {
        execl(LIBQV_RELOAD_PROBE, LIBQV_RELOAD_PROBE, static_cast<char*>(nullptr));
        return 127;
    });
    const std::vector<std::string> info =
        messages(parse_log(read_file(layer.directory() + "/libqv.log")), {"info"});
    EXPECT_EQ(child.exit_status, 0) << child.output;
    EXPECT_EQ(child.output, "status 0 devices 1\nunloaded\nstatus 0 devices 1\nunloaded\n");
    // Two starts and two closings show that each load logged afresh into the same file.
    EXPECT_EQ(std::count(info.begin(), info.end(), "Started initialization of libqv."), 2);
    EXPECT_EQ(std::count(info.begin(), info.end(), "Closing OpenCL library."), 2);
}

}  // namespace
}  // namespace norvel::test
