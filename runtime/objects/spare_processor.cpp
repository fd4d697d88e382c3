#include "objects/spare_processor.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace norvel::talvo::library {

namespace {

constexpr auto reading_interval = std::chrono::milliseconds(5);

std::atomic<std::chrono::steady_clock::rep> next_reading{0};
std::atomic<bool> spare{false};

// The machine's runnable threads, the reader among them: the fourth field of /proc/loadavg,
// "running/total". Zero when it cannot be read, which leaves the answer to the processor count.
int running_threads() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return 0;
    int running = 0;
    if (std::fscanf(file, "%*s %*s %*s %d/", &running) != 1)
        running = 0;
    std::fclose(file);
    return running;
}

int usable_processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return CPU_COUNT(&set);
}

}  // namespace

bool has_spare_processor() noexcept {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    auto due = next_reading.load(std::memory_order_relaxed);
    // One thread reads at a time; the others go on with the last answer.
    if (now >= due && next_reading.compare_exchange_strong(
                          due, now + std::chrono::steady_clock::duration(reading_interval).count(),
                          std::memory_order_relaxed)) {
        const int running = running_threads();
        spare.store(running > 0 && running < usable_processors(), std::memory_order_relaxed);
    }
    return spare.load(std::memory_order_relaxed);
}

}  // namespace norvel::talvo::library
