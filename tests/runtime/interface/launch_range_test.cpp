/*
 * Tests compute_launch, which turns a launch range record into dimension, offset, global size and
 * local size. The record is a kind word followed by words specific to that kind. compute_launch
 * asks the kernel for its suggested local size and for the compute unit count only where the kind
 * needs them. A recording kernel answers fixed values and logs each question in order, so each
 * case checks both the geometry and exactly which questions were asked.
 */
#include "interface/launch_range.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// A kernel whose device has 8 compute units and whose suggested local size is (256, 1, 1) in
// one dimension, (64, 64, 1) in two and (16, 16, 16) in three; it notes every question asked.
struct recording_kernel {
    // Questions are appended in the order they are asked; an empty string means none were asked.
    std::string asked;

    launch_questions questions() {
        // The first callable gives the suggested local size for a dimension; the second gives the
        // compute unit count.
        return {[this](std::uint64_t dimension) -> launch_triple {
                    asked += "local(" + std::to_string(dimension) + ") ";
                    if (dimension == 1)
                        return {256, 1, 1};
                    if (dimension == 2)
                        return {64, 64, 1};
                    return {16, 16, 16};
                },
                [this]() -> std::uint64_t {
                    asked += "units ";
                    return 8;
                }};
    }
};

// The record holds exactly the words its kind uses, so reading past them shows under the
// address sanitizer.
launch_geometry launch_from(const std::vector<std::uint64_t>& words, recording_kernel& kernel) {
    // The record stays alive until compute_launch returns, so the reference it receives is valid
    // for the whole call.
    auto record = std::make_unique<std::uint64_t[]>(words.size());
    std::copy(words.begin(), words.end(), record.get());
    return compute_launch(*reinterpret_cast<const talvo_abi_launch_range_s*>(record.get()),
                          kernel.questions());
}

struct launch_case {
    const char* name;
    std::vector<std::uint64_t> words;
    launch_geometry expected;
    const char* asked;
};

TEST(LaunchRangeTest, EveryKindFollowsItsFormula) {
    // Worked numbers. A minimum of 100x100 with local size 64x64 rounds up to 2x2 groups, giving
    // 128x128. Four work-groups of 256 give 1024. Two groups per unit times 8 units is 16 groups
    // of 256, giving 4096. In the largest case, 0x5555555555555555 times 3 is exactly 2^64-1.
    const launch_case cases[] = {
        {"explicit",
         {1, 2, 1, 2, 0, 64, 32, 1, 8, 8, 1},
         {2, {1, 2, 0}, {64, 32, 1}, {8, 8, 1}},
         ""},
        {"minimum global size below the local size",
         {2, 1, 100, 0, 0},
         {1, {}, {256, 1, 1}, {256, 1, 1}},
         "local(1) "},
        {"minimum global size rounded up to whole work-groups",
         {2, 2, 100, 100, 0},
         {2, {}, {128, 128, 1}, {64, 64, 1}},
         "local(2) "},
        {"minimum global size already whole",
         {2, 3, 32, 48, 16},
         {3, {}, {32, 48, 16}, {16, 16, 16}},
         "local(3) "},
        {"minimum global size with no whole number of work-groups below 2^64",
         {2, 1, ~std::uint64_t{0}, 0, 0},
         {1, {}, {~std::uint64_t{0}, 1, 1}, {256, 1, 1}},
         "local(1) "},
        {"work-groups", {3, 4}, {1, {}, {1024, 1, 1}, {256, 1, 1}}, "local(1) "},
        {"work-groups with local size", {4, 2, 3, 8, 4, 2}, {2, {}, {24, 12, 6}, {8, 4, 2}}, ""},
        {"work-groups with local size up to the largest global size",
         {4, 1, 0x5555555555555555, 3, 1, 0},
         {1, {}, {~std::uint64_t{0}, 0x5555555555555555, 0}, {3, 1, 0}},
         ""},
        {"work-groups per compute unit",
         {5, 2},
         {1, {}, {4096, 1, 1}, {256, 1, 1}},
         "units local(1) "},
        {"one work-group per compute unit",
         {6, 2, 99, 16, 4, 1},
         {2, {}, {128, 32, 8}, {16, 4, 1}},
         "units "},
    };
    // A new kernel for each case, so asked holds only that case's questions.
    for (const launch_case& c : cases) {
        SCOPED_TRACE(c.name);
        recording_kernel kernel;
        const launch_geometry launch = launch_from(c.words, kernel);
        EXPECT_EQ(launch.work_dimension, c.expected.work_dimension);
        EXPECT_EQ(launch.global_offset, c.expected.global_offset);
        EXPECT_EQ(launch.global_size, c.expected.global_size);
        EXPECT_EQ(launch.local_size, c.expected.local_size);
        EXPECT_EQ(kernel.asked, c.asked);
    }
}

TEST(LaunchRangeTest, UnknownKindsAreRefusedBeforeTheKernelIsAsked) {
    // 0 and 7 lie outside the known kinds 1 to 6, and the refusal comes before any question is
    // asked.
    for (const std::uint64_t kind : {0, 7}) {
        recording_kernel kernel;
        EXPECT_EQ(message_of<std::invalid_argument>([&] { launch_from({kind}, kernel); }),
                  "talvo_abi_kernel_call: Unknown launch type provided in the launch range "
                  "argument.");
        EXPECT_EQ(kernel.asked, "");
    }
}

// Wrapped round, these would launch a few work-items, or none, and report success.
TEST(LaunchRangeTest, GlobalSizesBeyondSixtyFourBitsAreRefused) {
    constexpr std::uint64_t two_to_the_61 = std::uint64_t{1} << 61;
    // Every range reaches at least 2^64. For example, (2^56+1) groups times 256 is 2^64+256, and
    // 2^61/256 groups per unit times 8 units times 256 is exactly 2^64.
    const std::vector<std::uint64_t> ranges[] = {
        {3, (std::uint64_t{1} << 56) + 1},
        {4, 1, (std::uint64_t{1} << 63) + 1, 2, 1, 1},
        {4, 1, std::uint64_t{1} << 62, 4, 1, 1},
        {4, 2, 2, 1, std::uint64_t{1} << 63, 1},
        {5, two_to_the_61 / 256},
        {6, 1, 99, 1, 1, two_to_the_61},
    };
    for (const auto& words : ranges) {
        SCOPED_TRACE(words[0]);
        recording_kernel kernel;
        EXPECT_EQ(message_of<std::invalid_argument>([&] { launch_from(words, kernel); }),
                  "talvo_abi_kernel_call: The launch range's global size does not fit in 64 "
                  "bits.");
    }
}

}  // namespace
}  // namespace norvel::talvo::library
