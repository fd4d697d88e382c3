// The shared logging set-up under settings of its own: the line pattern a library may ask
// for, the gate's answers before, while and after the log lives, and a registered name that
// is taken already. Each case runs in a child, where the variables are read afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "child_process.h"
#include "logging/library_log.h"

namespace logging = norvel::logging;
namespace test = norvel::test;

namespace {

constexpr logging::log_settings patterned{
    .level_variable = "NORVEL_TEST_LOG_LEVEL",
    .target_variable = "NORVEL_TEST_LOG_TARGET",
    .file_name = "test.log",
    .logger_name = "tested",
    .discarding_name = "tested-discarding",
    .registered = true,
    .pattern = "[%n] [%l] %v",
};

test::child_result run(const std::string& directory, const char* level, const char* target,
                       const std::function<int()>& body) {
    return test::run_in_child(
        {.environment = {{"NORVEL_TEST_LOG_LEVEL", level}, {"NORVEL_TEST_LOG_TARGET", target}},
         .working_directory = directory},
        body);
}

TEST(LibraryLog, WritesTheLinesAtOrAboveTheLevelInTheLibrarysPattern) {
    const std::string directory = test::make_temporary_directory();
    const test::child_result child = run(directory, "info", "file", [] {
        logging::log_gate gate;
        {
            logging::log_holder holder(patterned, gate);
            if (gate.passes(logging::level::debug) || !gate.passes(logging::level::info))
                return 2;
            logging::write(holder.logger(), logging::level::info, "plain {} text");
            logging::write(holder.logger(), logging::level::error, "code {}", -5);
        }
        // Once the holder is gone no line passes, and its name is free again.
        if (gate.passes(logging::level::critical) || spdlog::get("tested") != nullptr)
            return 3;
        return 0;
    });
    ASSERT_EQ(child.exit_status, 0) << child.output;
    EXPECT_EQ(test::read_file(directory + "/test.log"),
              "[tested] [info] plain {} text\n[tested] [error] code -5\n");
}

TEST(LibraryLog, EveryLinePassesUntilTheFirstBuildsTheLog) {
    const logging::log_gate gate;
    EXPECT_TRUE(gate.passes(logging::level::trace));
}

TEST(LibraryLog, ATakenRegisteredNameIsSaidOnceAndTheLogDiscarded) {
    const std::string directory = test::make_temporary_directory();
    const test::child_result child = run(directory, "info", "console", [] {
        spdlog::register_logger(std::make_shared<spdlog::logger>(
            "tested", std::make_shared<spdlog::sinks::null_sink_st>()));
        logging::log_gate gate;
        logging::log_holder holder(patterned, gate);
        logging::write(holder.logger(), logging::level::error, "not shown");
        return gate.passes(logging::level::critical) ? 2 : 0;
    });
    ASSERT_EQ(child.exit_status, 0) << child.output;
    EXPECT_EQ(child.output,
              "NORVEL_TEST_LOG_TARGET=console: logger with name 'tested' already "
              "exists; this log is discarded.\n");
}

}  // namespace
