#include "busy_threads.h"

namespace norvel::bench {

busy_threads::busy_threads(int count) {
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] {
            // Plain computation, never yielding: a thread that a scheduler must preempt.
            volatile unsigned long sink = 0;
            while (!stop_.load(std::memory_order_relaxed))
                for (int turn = 0; turn < 4096; ++turn)
                    sink = sink + static_cast<unsigned long>(turn);
        });
}

busy_threads::~busy_threads() {
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

}  // namespace norvel::bench
