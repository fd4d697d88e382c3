// The protocol of the four info-query shapes, driven by a scripted raw info call that
// answers each call with its own reported size. The answers that differ between the size
// probe and the fetch can only be told this way; info_shapes_layer_test.cpp drives the same
// shapes through libqv and the OpenCL test layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/info_shapes.h"

namespace internal = norvel::quarn::internal;
namespace common = norvel::quarn::common;

namespace {

// One answer: the size reported through param_value_size_ret, and the bytes written into
// the room offered (as many as fit).
struct answer {
    std::size_t reported;
    std::string bytes;
};

class scripted_call {
public:
    explicit scripted_call(std::vector<answer> answers) : answers_(std::move(answers)) {}

    void operator()(std::uint32_t param_name, std::size_t size, void* value,
                    std::size_t* size_ret) const {
        EXPECT_EQ(param_name, 0x1234u);
        offered_.push_back(size);
        ASSERT_LT(calls_, answers_.size()) << "more calls than scripted";
        const answer& a = answers_[calls_++];
        if (value != nullptr) {
            std::memcpy(value, a.bytes.data(), std::min(size, a.bytes.size()));
        }
        *size_ret = a.reported;
    }

    // The room offered by each call, 0 for the probe.
    const std::vector<std::size_t>& offered() const { return offered_; }

private:
    std::vector<answer> answers_;
    mutable std::size_t calls_ = 0;
    mutable std::vector<std::size_t> offered_;
};

std::string bytes_of(std::uint64_t value, std::size_t size) {
    std::string bytes(size, '\0');
    std::memcpy(bytes.data(), &value, std::min(size, sizeof value));
    return bytes;
}

std::string words(std::initializer_list<std::uint64_t> values) {
    std::string bytes;
    for (const std::uint64_t v : values)
        bytes += bytes_of(v, 8);
    return bytes;
}

// What a shape gave back, as text, so that one table covers values and failures alike.
using shape_run = std::function<std::string(const scripted_call&)>;

template <typename T>
shape_run scalar() {
    return [](const scripted_call& call) {
        return std::to_string(internal::get_info_scalar<T>(call, 0x1234));
    };
}

shape_run fixed_array() {
    return [](const scripted_call& call) {
        const auto values = internal::get_info_fixed_array<std::uint64_t, 3>(call, 0x1234);
        return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," +
               std::to_string(values[2]);
    };
}

shape_run text() {
    return [](const scripted_call& call) {
        return "'" + internal::get_info_string(call, 0x1234) + "'";
    };
}

template <typename T>
shape_run array() {
    return [](const scripted_call& call) {
        const std::vector<T> values = internal::get_info_array<T>(call, 0x1234);
        std::string shown = std::to_string(values.size()) + ":";
        for (const T v : values)
            shown += " " + std::to_string(v);
        return shown;
    };
}

struct shape_case {
    const char* name;
    shape_run run;
    std::vector<answer> answers;
    std::string expected;              // the value shown, or the bad_implementation text
    std::vector<std::size_t> offered;  // room of each call made
};

std::string scalar_text(int expected, int provided) {
    return "OpenCL implementation did not provide expected size of data.  Expected: " +
           std::to_string(expected) + " bytes, but implementation provided " +
           std::to_string(provided) + " bytes.";
}

const std::string changed_text =
    "The result size for the query changed between the time the size was queried, and data "
    "was populated.  Either this query is extremely dynamic, and a bug should be filed "
    "against QUARN, or there is a bug in your OpenCL implementation.";

std::string divisible_text(int provided) {
    return "Expected to read an array of values from the OpenCL implementation, but the size "
           "of the array is not evenly divisible by the size of array elements. "
           "Implementation reported size: " +
           std::to_string(provided) + " bytes, each element size is expected to be 8 bytes.";
}

std::vector<answer> fallback_answers(std::initializer_list<std::size_t> fetches) {
    std::vector<answer> answers = {{0, ""}};
    for (const std::size_t reported : fetches) {
        std::uint64_t next = 1;
        std::string bytes;
        while (bytes.size() < reported)
            bytes += bytes_of(next++, 8);
        answers.push_back({reported, bytes});
    }
    return answers;
}

const shape_case cases[] = {
    {"scalar_read_at_the_probed_size",
     scalar<std::uint64_t>(),
     {{8, ""}, {8, bytes_of(42, 8)}},
     "42",
     {0, 8}},
    {"scalar_of_unsized_probe_keeps_first_bytes_of_double_room",
     scalar<std::uint32_t>(),
     {{0, ""}, {4, bytes_of(0x0000000700000009, 8)}},
     "9",
     {0, 8}},
    {"scalar_with_no_size_at_all",
     scalar<std::uint64_t>(),
     {{0, ""}, {0, ""}},
     scalar_text(8, 0),
     {0, 16}},
    {"scalar_of_wrong_size",
     scalar<std::uint64_t>(),
     {{8, ""}, {4, bytes_of(1, 4)}},
     scalar_text(8, 4),
     {0, 8}},
    {"scalar_probe_size_is_not_judged",
     scalar<std::uint32_t>(),
     {{12, ""}, {4, bytes_of(5, 4)}},
     "5",
     {0, 4}},
    {"fixed_array", fixed_array(), {{24, ""}, {24, words({1, 2, 3})}}, "1,2,3", {0, 24}},
    {"fixed_array_of_unsized_probe",
     fixed_array(),
     {{0, ""}, {24, words({4, 5, 6, 7})}},
     "4,5,6",
     {0, 48}},
    {"fixed_array_of_wrong_size",
     fixed_array(),
     {{16, ""}, {16, words({1, 2})}},
     "Expected to read an array of 3 elements from the OpenCL implementation.  Implementation "
     "reported the array to be 16 bytes, but expected the array to be 24 bytes.",
     {0, 24}},
    {"text_of_size_zero_costs_one_call", text(), {{0, ""}}, "''", {0}},
    {"text_of_terminator_only",
     text(),
     {{1, std::string(1, '\0')}, {1, std::string(1, '\0')}},
     "''",
     {0, 1}},
    {"text", text(), {{4, std::string("abc\0", 4)}, {4, std::string("abc\0", 4)}}, "'abc'", {0, 4}},
    {"text_loses_its_last_byte_whatever_it_is",
     text(),
     {{4, "abcd"}, {4, "abcd"}},
     "'abc'",
     {0, 4}},
    {"text_keeps_inner_zero_bytes",
     text(),
     {{4, std::string("a\0b\0", 4)}, {4, std::string("a\0b\0", 4)}},
     "'" + std::string("a\0b", 3) + "'",
     {0, 4}},
    {"text_whose_size_changed",
     text(),
     {{5, ""}, {4, std::string("abc\0", 4)}},
     changed_text,
     {0, 5}},
    {"array", array<std::uint64_t>(), {{16, ""}, {16, words({7, 8})}}, "2: 7 8", {0, 16}},
    {"array_of_indivisible_size", array<std::uint64_t>(), {{12, ""}}, divisible_text(12), {0}},
    {"array_whose_size_changed",
     array<std::uint64_t>(),
     {{24, ""}, {16, words({7, 8})}},
     changed_text,
     {0, 24}},
    {"unsized_array_that_is_empty", array<std::uint64_t>(), {{0, ""}, {0, ""}}, "0:", {0, 800}},
    {"unsized_array_that_fits",
     array<std::uint64_t>(),
     fallback_answers({24}),
     "3: 1 2 3",
     {0, 800}},
    {"unsized_array_of_indivisible_size",
     array<std::uint64_t>(),
     fallback_answers({20}),
     divisible_text(20),
     {0, 800}},
    {"unsized_bytes", array<std::uint8_t>(), {{0, ""}, {3, "\x01\x02\x03"}}, "3: 1 2 3", {0, 100}},
};

class InfoShapes : public ::testing::TestWithParam<shape_case> {};

TEST_P(InfoShapes, FollowTheProtocol) {
    const shape_case& c = GetParam();
    const scripted_call call(c.answers);
    std::string outcome;
    try {
        outcome = c.run(call);
    } catch (const common::bad_implementation& e) {
        outcome = e.what();
    }
    EXPECT_EQ(outcome, c.expected);
    EXPECT_EQ(call.offered(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoShapes, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An answer that exactly fills the room may be longer: it is asked again with twice the room.
TEST(InfoShapesFallback, AFullRoomIsAskedAgainWithTwiceTheRoom) {
    const scripted_call call(fallback_answers({800, 800}));
    EXPECT_EQ(internal::get_info_array<std::uint64_t>(call, 0x1234).size(), 100u);
    EXPECT_EQ(call.offered(), (std::vector<std::size_t>{0, 800, 1600}));
}

// An answer reported larger than the room offered did not fit: it is asked again with more
// room rather than padded with elements the implementation never wrote.
TEST(InfoShapesFallback, AnAnswerLargerThanTheRoomIsAskedAgain) {
    const scripted_call call(fallback_answers({1000, 1000}));
    const std::vector<std::uint64_t> values = internal::get_info_array<std::uint64_t>(call, 0x1234);
    ASSERT_EQ(values.size(), 125u);
    EXPECT_EQ(values.front(), 1u);
    EXPECT_EQ(values.back(), 125u);
    EXPECT_EQ(call.offered(), (std::vector<std::size_t>{0, 800, 1600}));
}

// An implementation whose every answer fills the room offered ends in bad_implementation
// once the room reaches its bound, naming the sizes, instead of doubling until memory runs
// out.
TEST(InfoShapesFallback, AnAnswerThatAlwaysFillsTheRoomStopsAtTheBound) {
    std::vector<std::size_t> offered;
    const auto always_full = [&offered](std::uint32_t, std::size_t size, void*,
                                        std::size_t* size_ret) {
        offered.push_back(size);
        *size_ret = size;
    };
    std::string raised;
    try {
        internal::get_info_array<std::uint64_t>(always_full, 0x1234);
    } catch (const common::bad_implementation& e) {
        raised = e.what();
    }
    // 100 elements of 8 bytes, doubled 18 times: 209715200 bytes; twice that is over 256 MiB.
    ASSERT_EQ(offered.size(), 20u);
    EXPECT_EQ(offered.back(), 209715200u);
    EXPECT_EQ(raised,
              "Attempted to work around Khronos public bug #1510, and the array still filled the "
              "largest room offered: 209715200 bytes offered, implementation reported 209715200 "
              "bytes.  File a bug.");
}

// Whatever a call raises leaves the shape unchanged: nothing is caught or retried.
TEST(InfoShapesFailure, ACallThatRaisesEndsTheQuery) {
    int calls = 0;
    const auto failing = [&calls](std::uint32_t, std::size_t, void*, std::size_t*) {
        ++calls;
        throw common::invalid_value();
    };
    EXPECT_THROW(internal::get_info_scalar<std::uint32_t>(failing, 1), common::invalid_value);
    EXPECT_THROW(internal::get_info_string(failing, 1), common::invalid_value);
    EXPECT_THROW(internal::get_info_array<std::uint64_t>(failing, 1), common::invalid_value);
    EXPECT_THROW((internal::get_info_fixed_array<std::uint64_t, 3>(failing, 1)),
                 common::invalid_value);
    EXPECT_EQ(calls, 4);
}

}  // namespace
