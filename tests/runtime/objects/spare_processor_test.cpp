#include "objects/spare_processor.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>

namespace norvel::talvo::library {
namespace {

// A thread allowed on one processor is itself running there, so nothing is spare: a waiter
// pinned like this must sleep rather than spin against the thread it waits for.
TEST(SpareProcessorTest, NoneIsSpareToAThreadAllowedOnOneProcessor) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Past the interval between readings, so this call reads afresh.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool spare = has_spare_processor();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_FALSE(spare);
}

}  // namespace
}  // namespace norvel::talvo::library
