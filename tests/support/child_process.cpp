/*
 * Runs a test body in a forked child and collects what it printed and how it ended. The child's
 * standard output and standard error both go into one pipe, and the environment and directory
 * options are applied before the body runs. The parent reads the pipe to its end before it waits
 * for the child, so a child that writes a lot never blocks on a full pipe. The two file helpers
 * make a unique scratch directory and read a file's bytes whole.
 */
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace norvel::test {

child_result run_in_child(const child_options& options, const std::function<int()>& body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        throw std::runtime_error("Could not create a pipe for the child process.");
    // Flushing every stdio stream before the fork keeps output still buffered in the parent from
    // being copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("Could not fork a child process.");
    if (pid == 0) {
        close(pipe_ends[0]);
        dup2(pipe_ends[1], STDOUT_FILENO);
        dup2(pipe_ends[1], STDERR_FILENO);
        close(pipe_ends[1]);
        for (const auto& [name, value] : options.environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // _exit skips exit handlers and static destructors, so a directory that cannot be entered
        // ends the child with status 127 and no message.
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
            _exit(127);
        // A body that throws leaves 126 as the status. The parent sees only the low eight bits of
        // the status, so a body returning 256 reads back as 0.
        int status = 126;
        try {
            status = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught exception in child: %s\n", e.what());
        }
        std::exit(status);
    }
    // Closing the parent's write end lets read return 0 once the child side has closed the pipe.
    close(pipe_ends[1]);
    child_result result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipe_ends[0]);
    int status = 0;
    // The wait is retried only when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::string make_temporary_directory() {
    const char* base = std::getenv("TMPDIR");
    // With TMPDIR unset or empty the pattern is "/tmp/norvel-test-XXXXXX". mkdtemp replaces the
    // six X's in place, which is why the writable buffer is passed.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/norvel-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Could not create a temporary directory.");
    return pattern;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened gives the stream nothing to copy, so the result is empty.
    content << in.rdbuf();
    return content.str();
}

}  // namespace norvel::test
