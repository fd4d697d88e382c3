// The runtime's logger, each case in a fresh child process: silent by default and for any but
// the six exact level words, appending to talvo.log across runs in the runtime's line
// pattern, which also reaches the binding's logger but not the application's.
#include "objects/logger.h"

#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "common/log_singleton.h"

namespace {

namespace library = norvel::talvo::library;
using environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs in the child and logs one line per level from trace to critical. Only the trace line goes
// through the logger object; the rest use the helper functions. The critical line has a {} with no
// argument, which the expected output keeps as written.
int log_one_line_of_each_level() {
    library::get_logger()->trace("a trace line");
    library::log_info("Detected {} OpenCL 1.2 devices.", 2);
    library::log_warning("a warning line");
    library::log_error("an error line: {}", "text");
    library::log_critical("a critical line with {} kept");
    return 0;
}

// Holds the child's result together with the directory it ran in, where talvo.log is looked for
// afterward.
struct run_result {
    norvel::test::child_result child;
    std::string directory;
};

// An empty directory means a new temporary one; passing a directory lets a second run reuse the
// first's log. Both variables come first as unset, so no value from the test process's own
// environment can leak into a case, and the case's pairs follow them.
run_result run_logging(const environment& variables, const std::string& directory = "") {
    run_result run{{}, directory.empty() ? norvel::test::make_temporary_directory() : directory};
    environment all = {{"TALVO_LOG_LEVEL", std::nullopt}, {"TALVO_LOG_TARGET", std::nullopt}};
    all.insert(all.end(), variables.begin(), variables.end());
    run.child = norvel::test::run_in_child({all, run.directory}, log_one_line_of_each_level);
    return run;
}

// Builds a regex for one whole line: a timestamp to the second, a thread number, the logger name
// and the level in brackets, then the message. The message is spliced in unescaped, so callers
// must escape regex characters such as . and {.
std::string line_pattern(const std::string& logger, const std::string& level,
                         const std::string& message) {
    return R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] \[thread \d+\] \[)" + logger + R"(\] \[)" +
           level + R"(\] )" + message + "\n";
}

// Each row differs from a working setting in one point: no target, an upper-case level, the word
// warning, an upper-case target, or the level off. None may print to the child's output or write
// to the log file.
TEST(LoggerTest, SilentByDefaultAndForAnythingButTheExactLevelWords) {
    const environment cases[] = {
        {},
        {{"TALVO_LOG_LEVEL", "info"}},
        {{"TALVO_LOG_LEVEL", "INFO"}, {"TALVO_LOG_TARGET", "file"}},
        {{"TALVO_LOG_LEVEL", "warning"}, {"TALVO_LOG_TARGET", "file"}},
        {{"TALVO_LOG_LEVEL", "info"}, {"TALVO_LOG_TARGET", "File"}},
        {{"TALVO_LOG_LEVEL", "off"}, {"TALVO_LOG_TARGET", "console"}},
    };
    for (const auto& variables : cases) {
        const run_result run = run_logging(variables);
        // The row's index, found from its address in the array, names the failing case.
        const std::string case_name = std::to_string(&variables - cases);
        ASSERT_EQ(run.child.exit_status, 0) << case_name;
        EXPECT_EQ(run.child.output, "") << case_name;
        EXPECT_EQ(norvel::test::read_file(run.directory + "/talvo.log"), "") << case_name;
    }
    // With nothing set, the log file is not even created.
    const run_result defaults = run_logging({});
    EXPECT_FALSE(std::filesystem::exists(defaults.directory + "/talvo.log"));
}

// The second run reuses the first's directory, so a file holding the four lines twice shows that
// runs append rather than overwrite. At info the trace line is left out.
TEST(LoggerTest, FileTargetAppendsOverTwoRunsInTheLinePattern) {
    const environment variables = {{"TALVO_LOG_LEVEL", "info"}, {"TALVO_LOG_TARGET", "file"}};
    const run_result first = run_logging(variables);
    const run_result second = run_logging(variables, first.directory);
    ASSERT_EQ(first.child.exit_status, 0);
    ASSERT_EQ(second.child.exit_status, 0);
    const std::string one_run =
        line_pattern("talvo", "info", R"(Detected 2 OpenCL 1\.2 devices\.)") +
        line_pattern("talvo", "warning", "a warning line") +
        line_pattern("talvo", "error", "an error line: text") +
        line_pattern("talvo", "critical", R"(a critical line with \{\} kept)");
    const std::string log = norvel::test::read_file(first.directory + "/talvo.log");
    EXPECT_TRUE(std::regex_match(log, std::regex(one_run + one_run))) << log;
}

// Only the error and critical lines may appear, in that order; regex_match over the whole output
// rejects any extra line.
TEST(LoggerTest, ConsoleTargetWritesToStandardErrorFromTheLevelOn) {
    const run_result run =
        run_logging({{"TALVO_LOG_LEVEL", "error"}, {"TALVO_LOG_TARGET", "console"}});
    ASSERT_EQ(run.child.exit_status, 0);
    const std::string expected =
        line_pattern("talvo", "error", "an error line: text") +
        line_pattern("talvo", "critical", R"(a critical line with \{\} kept)");
    EXPECT_TRUE(std::regex_match(run.child.output, std::regex(expected))) << run.child.output;
}

// The binding's own variables are set here, not the runtime's.
TEST(LoggerTest, ThePatternReachesTheBindingsLoggerButNotTheApplications) {
    const std::string directory = norvel::test::make_temporary_directory();
    const auto result = norvel::test::run_in_child(
        {{{"QUARN_LOG_LEVEL", "error"}, {"QUARN_LOG_TARGET", "file"}}, directory}, [] {
            // The application's logger is made and given a bare pattern before the runtime's
            // logger exists. If making the runtime's logger reset the pattern of every registered
            // logger, application.log would show the timestamped form.
            auto application = spdlog::basic_logger_mt("application", "application.log");
            application->set_pattern("%v");
            library::get_logger();
            application->info("the application's own line");
            norvel::quarn::internal::log_error_quietly("the binding's line");
            return 0;
        });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(norvel::test::read_file(directory + "/application.log"),
              "the application's own line\n");
    // The binding's line must reach quarn.log in the runtime's line pattern, under the logger name
    // quarn.
    const std::string quarn_log = norvel::test::read_file(directory + "/quarn.log");
    EXPECT_TRUE(std::regex_match(quarn_log,
                                 std::regex(line_pattern("quarn", "error", "the binding's line"))))
        << quarn_log;
}

}  // namespace
