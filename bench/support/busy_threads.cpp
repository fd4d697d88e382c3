/*
 * Spins threads and registers the live set in a mutex-guarded pointer, so that process_cpu_seconds
 * can subtract what they used by way of busy_threads_cpu_seconds.
 */
#include "busy_threads.h"

#include <pthread.h>
#include <time.h>

#include <mutex>

namespace norvel::bench {

namespace {

std::mutex live_mutex;
busy_threads* live = nullptr;

}  // namespace

double busy_threads_cpu_seconds() {
    const std::lock_guard lock(live_mutex);
    return live == nullptr ? 0.0 : live->cpu_seconds();
}

double busy_threads::cpu_seconds() {
    double seconds = 0;
    for (std::thread& thread : threads_) {
        clockid_t clock{};
        timespec used{};
        // A thread whose clock cannot be read adds nothing to the sum.
        if (pthread_getcpuclockid(thread.native_handle(), &clock) == 0 &&
            clock_gettime(clock, &used) == 0)
            seconds += static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
    }
    return seconds;
}

busy_threads::busy_threads(int count) {
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] {
            // Plain computation, never yielding: a thread that a scheduler must preempt.
            volatile unsigned long sink = 0;
            while (!stop_.load(std::memory_order_relaxed))
                for (int turn = 0; turn < 4096; ++turn)
                    sink = sink + static_cast<unsigned long>(turn);
        });
    // Registered only after every thread has been started.
    const std::lock_guard lock(live_mutex);
    live = this;
}

busy_threads::~busy_threads() {
    {
        const std::lock_guard lock(live_mutex);
        // Unregistered before the threads stop, so no reading walks the handles of threads being
        // joined.
        live = nullptr;
    }
    // Each thread checks stop_ only between passes of 4096 additions, so join waits at most for
    // the pass under way.
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

}  // namespace norvel::bench
