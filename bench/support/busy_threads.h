// Threads that keep processors busy beside a benchmark, so that the cost of a loaded machine can
// be measured on a quiet one.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace norvel::bench {

// One set at a time in a process.
class busy_threads {
public:
    // Starts `count` threads, each spinning until this object goes.
    explicit busy_threads(int count);
    ~busy_threads();
    busy_threads(const busy_threads&) = delete;
    busy_threads& operator=(const busy_threads&) = delete;

private:
    friend double busy_threads_cpu_seconds();
    double cpu_seconds();

    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The processor seconds the busy threads of the process have used so far; 0 without any.
double busy_threads_cpu_seconds();

}  // namespace norvel::bench
