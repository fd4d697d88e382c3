// Times two ways of doing the same work against each other, in two patterns: alternating call
// by call, and back to back (many calls of one side in a row, then as many of the other).
#pragma once

#include <chrono>
#include <utility>
#include <vector>

namespace norvel::bench {

// The median seconds of each side.
struct side_medians {
    double first;
    double second;
};

double median(std::vector<double> values);

// The processor time the process has used so far (every thread but the busy threads of
// --load), in seconds.
double process_cpu_seconds();

template <typename Work>
double seconds_of(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs each side once untimed (first uses, page faults), then `rounds` times each, alternating
// one by one and swapping which goes first, so that the drift of a shared machine touches both
// alike.
template <typename First, typename Second>
side_medians alternate(int rounds, const First& first, const Second& second) {
    first();
    second();
    std::vector<double> first_times;
    std::vector<double> second_times;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            first_times.push_back(seconds_of(first));
            second_times.push_back(seconds_of(second));
        } else {
            second_times.push_back(seconds_of(second));
            first_times.push_back(seconds_of(first));
        }
    }
    return {median(std::move(first_times)), median(std::move(second_times))};
}

// Per call, the median over rounds of each side: wall seconds and process processor seconds.
struct back_to_back_medians {
    side_medians wall;
    side_medians cpu;
};

// Runs each side once untimed, then `rounds` rounds of each side, a round being `calls` calls in
// a row; the rounds alternate, swapping which side goes first, so that the drift of a shared
// machine touches both alike. This is what a program making one kind of call after another
// sees: no thread of the other side is still busy beside it.
template <typename First, typename Second>
back_to_back_medians back_to_back(int rounds, int calls, const First& first, const Second& second) {
    first();
    second();
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    const auto round_of = [&](int side, const auto& work) {
        const double cpu_start = process_cpu_seconds();
        const double seconds = seconds_of([&] {
            for (int call = 0; call < calls; ++call)
                work();
        });
        cpu[side].push_back((process_cpu_seconds() - cpu_start) / calls);
        wall[side].push_back(seconds / calls);
    };
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            round_of(0, first);
            round_of(1, second);
        } else {
            round_of(1, second);
            round_of(0, first);
        }
    }
    return {{median(std::move(wall[0])), median(std::move(wall[1]))},
            {median(std::move(cpu[0])), median(std::move(cpu[1]))}};
}

}  // namespace norvel::bench
