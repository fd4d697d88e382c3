// The call log: one line per call of an exported function, appended to the configured file.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace norvel::opencl_layer {

class call_log {
public:
    // An empty path records nothing.
    explicit call_log(const std::string& path);
    call_log(const call_log&) = delete;
    call_log& operator=(const call_log&) = delete;

    // Whether a path was configured; only then are calls counted and recorded.
    bool records() const { return file_ >= 0; }

    // Marks a call as entered and records it with the number of other calls inside the layer.
    void enter(std::string_view function, std::span<const std::uint64_t> arguments);
    void leave() { in_flight_.fetch_sub(1, std::memory_order_acq_rel); }

private:
    int file_ = -1;
    std::atomic<unsigned> in_flight_{0};
};

}  // namespace norvel::opencl_layer
