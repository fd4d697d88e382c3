// Identifiers drawn on one thread grow; drawn on eight threads at once they are distinct and
// leave no gap.
#include "objects/unique_identifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using norvel::talvo::library::unique_identifier;

TEST(UniqueIdentifierTest, LaterDrawsOnOneThreadAreLarger) {
    const unique_identifier first;
    const unique_identifier second;
    EXPECT_LT(first.value(), second.value());
}

TEST(UniqueIdentifierTest, EightThreadsDrawDistinctNumbersWithoutGaps) {
    constexpr int threads = 8;
    constexpr int draws_per_thread = 10000;
    std::vector<std::vector<std::uint64_t>> drawn(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&numbers = drawn[t]] {
            for (int i = 0; i < draws_per_thread; ++i)
                numbers.push_back(unique_identifier().value());
        });
    }
    for (auto& worker : workers)
        worker.join();

    std::vector<std::uint64_t> all;
    for (const auto& numbers : drawn)
        all.insert(all.end(), numbers.begin(), numbers.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), std::size_t{threads * draws_per_thread});
    // Nothing else draws meanwhile, so the numbers are one run of consecutive values.
    for (std::size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(all[i], all[i - 1] + 1) << "at " << i;
}

}  // namespace
