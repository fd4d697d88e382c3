// Times two ways of doing the same work against each other.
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

}  // namespace norvel::bench
