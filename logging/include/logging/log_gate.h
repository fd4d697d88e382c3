// The level test every log line makes before anything else: one relaxed load and one
// comparison, so a line below the level costs nothing more. Kept apart from the logger so
// that log sites include no more than this.
#pragma once

#include <atomic>

namespace norvel::logging {

// The levels in spdlog's order; "off" lets no line through.
enum class level : int { trace, debug, info, warn, error, critical, off };

// Constant-initialised and trivially destroyed: it stays valid while the library is mapped,
// after every object of static lifetime is gone.
class log_gate {
public:
    // Before the log is built every line passes, so that the first line builds it.
    bool passes(level line) const noexcept {
        return static_cast<int>(line) >= threshold_.load(std::memory_order_relaxed);
    }

    // From now on only lines at this level or above pass.
    void open_at(level lowest) noexcept {
        threshold_.store(static_cast<int>(lowest), std::memory_order_relaxed);
    }

    // The log is gone: every later line is dropped here.
    void close() noexcept { threshold_.store(closed, std::memory_order_relaxed); }

private:
    static constexpr int closed = static_cast<int>(level::off) + 1;
    std::atomic<int> threshold_{static_cast<int>(level::trace)};
};

}  // namespace norvel::logging
