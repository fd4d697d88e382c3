/*
 * Writes one line per entered call to an append-only file: the function name, how many other calls
 * were inside the layer at that moment, and each argument in hex. A log that cannot be opened or
 * written aborts the process, so a test never runs on with a partial log.
 */
#include "call_log.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace norvel::opencl_layer {

call_log::call_log(const std::string& path) {
    if (path.empty())
        return;
    file_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file_ < 0) {
        std::fprintf(stderr, "OpenCL test layer: cannot open the call log %s\n", path.c_str());
        std::abort();
    }
}

void call_log::enter(std::string_view function, std::span<const std::uint64_t> arguments) {
    // fetch_add returns the count before this call, so that count is the number of other calls in
    // flight. Each enter must be matched by one leave.
    const unsigned others = in_flight_.fetch_add(1, std::memory_order_acq_rel);
    if (file_ < 0)
        return;
    std::string line(function);
    char word[32];
    // A line for clFlush entered while one other call is running, with the argument 0x10, reads
    // "clFlush 1 0x10". Thirty-two bytes hold " 0x" followed by sixteen hex digits.
    std::snprintf(word, sizeof word, " %u", others);
    line += word;
    for (const std::uint64_t argument : arguments) {
        std::snprintf(word, sizeof word, " 0x%llx", static_cast<unsigned long long>(argument));
        line += word;
    }
    line += '\n';
    // One write per line: O_APPEND keeps concurrent lines whole.
    if (write(file_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::fprintf(stderr, "OpenCL test layer: cannot write the call log\n");
        std::abort();
    }
}

}  // namespace norvel::opencl_layer
