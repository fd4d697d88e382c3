// Runs a piece of a test in a forked child process: for code that must see a fresh process
// (libqv detects devices once per process and reads its settings once) or that may end it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvel::test {

struct child_options {
    // Variables set (or, with no value, removed) in the child before the body runs.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // The child's working directory; empty keeps the parent's.
    std::string working_directory;
};

struct child_result {
    int exit_status = -1;  // the status passed to exit, or -1 when a signal ended the child
    int signal = 0;        // the signal that ended the child, or 0
    std::string output;    // everything the child wrote to standard output and standard error
};

// Forks, applies the options, runs the body and leaves through std::exit with the body's
// result, so static destructors and exit handlers run as in a real program. Call it before
// the parent process has touched OpenCL or libqv.
child_result run_in_child(const child_options& options, const std::function<int()>& body);

// A fresh, empty directory under the system's temporary directory.
std::string make_temporary_directory();

// The whole content of a file, or an empty string when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace norvel::test
