// Runs a body in a fresh child process that logs warnings to talvo.log, and counts how often a
// line appears in that log: for the warnings that destructors write.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "child_process.h"

namespace norvel::talvo::library {

// The child's talvo.log; the body's result becomes the child's exit status, expected 0.
inline std::string warnings_logged_by(const std::function<int()>& body) {
    const std::string directory = norvel::test::make_temporary_directory();
    const auto result = norvel::test::run_in_child(
        {{{"TALVO_LOG_LEVEL", "warn"}, {"TALVO_LOG_TARGET", "file"}}, directory}, body);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    return norvel::test::read_file(directory + "/talvo.log");
}

inline std::size_t occurrences(const std::string& log, const std::string& line) {
    std::size_t count = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    return count;
}

}  // namespace norvel::talvo::library
