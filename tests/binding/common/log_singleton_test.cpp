// The binding logger: configured from QUARN_LOG_LEVEL and QUARN_LOG_TARGET when first used.
// Each case runs in a child process, so that the logger is built afresh under its variables
// and in its own working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "child_process.h"
#include "common/log_singleton.h"

namespace internal = norvel::quarn::internal;
namespace test = norvel::test;

namespace {

constexpr const char* line_text = "Exception caught in device::~device().";

using variables = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct logged {
    bool file_exists;
    std::string file;
    std::string output;
};

// Logs one error line the way a wrapper destructor does and reports what it left behind.
logged log_one_line(const variables& environment) {
    const std::string directory = test::make_temporary_directory();
    variables all = {{"QUARN_LOG_LEVEL", std::nullopt},
                     {"QUARN_LOG_TARGET", std::nullopt},
                     {"QV_LOG_LEVEL", std::nullopt},
                     {"QV_LOG_TARGET", std::nullopt}};
    all.insert(all.end(), environment.begin(), environment.end());
    const test::child_result child =
        test::run_in_child({.environment = all, .working_directory = directory}, [] {
            internal::log_error_quietly(line_text);
            return 0;
        });
    EXPECT_EQ(child.exit_status, 0) << child.output;
    const std::string path = directory + "/quarn.log";
    return {std::filesystem::exists(path), test::read_file(path), child.output};
}

std::string error_line_suffix() {
    return std::string("] [quarn] [error] ") + line_text + "\n";
}

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct level_case {
    const char* level;  // null: unset
    bool writes;
    bool opens_file;
};

class LoggerLevel : public ::testing::TestWithParam<level_case> {};

TEST_P(LoggerLevel, DecidesWhetherAnErrorLineReachesTheFile) {
    const level_case c = GetParam();
    variables environment = {{"QUARN_LOG_TARGET", "file"}};
    if (c.level != nullptr) {
        environment.emplace_back("QUARN_LOG_LEVEL", c.level);
    }
    const logged result = log_one_line(environment);
    // A level that lets lines through makes the file even when this line is below it; while
    // the level is off no sink is built and no file made.
    ASSERT_EQ(result.file_exists, c.opens_file);
    if (c.writes) {
        EXPECT_EQ(std::count(result.file.begin(), result.file.end(), '\n'), 1) << result.file;
        EXPECT_TRUE(result.file.starts_with("[")) << result.file;
        EXPECT_TRUE(ends_with(result.file, error_line_suffix())) << result.file;
    } else {
        EXPECT_EQ(result.file, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LoggerLevel,
    ::testing::Values(level_case{"trace", true, true}, level_case{"debug", true, true},
                      level_case{"info", true, true}, level_case{"warn", true, true},
                      level_case{"error", true, true}, level_case{"critical", false, true},
                      level_case{nullptr, false, false}, level_case{"off", false, false},
                      level_case{"warning", false, false}, level_case{"ERROR", false, false}),
    [](const auto& info) {
        return info.param.level == nullptr ? std::string("unset") : std::string(info.param.level);
    });

TEST(LoggerTarget, ConsoleWritesTheLineToStandardErrorAndMakesNoFile) {
    const logged result =
        log_one_line({{"QUARN_LOG_LEVEL", "error"}, {"QUARN_LOG_TARGET", "console"}});
    EXPECT_FALSE(result.file_exists);
    EXPECT_NE(result.output.find(line_text), std::string::npos) << result.output;
}

TEST(LoggerTarget, AnyOtherTargetDiscards) {
    for (const char* target : {"none", "FILE", "stderr"}) {
        const logged result =
            log_one_line({{"QUARN_LOG_LEVEL", "error"}, {"QUARN_LOG_TARGET", target}});
        EXPECT_FALSE(result.file_exists) << target;
        EXPECT_EQ(result.output, "") << target;
    }
}

TEST(LoggerTarget, TheCapabilityLibrarysVariablesDoNotApply) {
    const logged result = log_one_line({{"QV_LOG_LEVEL", "error"}, {"QV_LOG_TARGET", "file"}});
    EXPECT_FALSE(result.file_exists);
    EXPECT_EQ(result.output, "");
}

// spdlog's registry is process-wide: another library carrying the binding may have registered
// a "quarn" logger before this one is built, or may register one afterwards.
TEST(LoggerRegistry, AnotherQuarnLoggerInTheRegistryChangesNothing) {
    const std::string directory = test::make_temporary_directory();
    const test::child_result child = test::run_in_child(
        {.environment = {{"QUARN_LOG_LEVEL", "error"}, {"QUARN_LOG_TARGET", "file"}},
         .working_directory = directory},
        [] {
            auto other = std::make_shared<spdlog::logger>(
                "quarn", std::make_shared<spdlog::sinks::null_sink_mt>());
            spdlog::register_logger(other);
            internal::log_error_quietly(line_text);
            if (internal::get_quarn_logger() == other.get()) {
                return 2;
            }
            spdlog::drop("quarn");
            spdlog::register_logger(std::make_shared<spdlog::logger>(
                "quarn", std::make_shared<spdlog::sinks::null_sink_mt>()));
            internal::log_error_quietly(line_text);
            return 0;
        });
    ASSERT_EQ(child.exit_status, 0) << child.output;
    const std::string file = test::read_file(directory + "/quarn.log");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << file;
}

// A log file that cannot be opened is said once on standard error; the log then discards,
// and no later line tries the file again.
TEST(LoggerFailure, AnUnopenableFileIsSaidOnceAndTheLogDiscarded) {
    const std::string directory = test::make_temporary_directory();
    std::filesystem::create_directory(directory + "/quarn.log");
    const test::child_result child = test::run_in_child(
        {.environment = {{"QUARN_LOG_LEVEL", "error"}, {"QUARN_LOG_TARGET", "file"}},
         .working_directory = directory},
        [&directory] {
            internal::log_error_quietly(line_text);
            std::filesystem::remove(directory + "/quarn.log");
            internal::log_error_quietly(line_text);
            return 0;
        });
    ASSERT_EQ(child.exit_status, 0) << child.output;
    EXPECT_EQ(child.output,
              "QUARN_LOG_TARGET=file: cannot open \"quarn.log\" (Is a directory); this log is "
              "discarded.\n");
    EXPECT_FALSE(std::filesystem::exists(directory + "/quarn.log"));
}

}  // namespace
