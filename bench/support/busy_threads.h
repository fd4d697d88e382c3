// Threads that keep processors busy beside a benchmark, so that the cost of a loaded machine can
// be measured on a quiet one.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace norvel::bench {

class busy_threads {
public:
    // Starts `count` threads, each spinning until this object goes.
    explicit busy_threads(int count);
    ~busy_threads();
    busy_threads(const busy_threads&) = delete;
    busy_threads& operator=(const busy_threads&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace norvel::bench
