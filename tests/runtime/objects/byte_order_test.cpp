// Byte-order reversal over every code: lanes reversed one by one in their order, no change for
// text, booleans and 8-bit lanes, invalid codes refused, and a second reversal restoring every
// value lane.
#include "objects/byte_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using norvel::talvo::library::element_size;
using norvel::talvo::library::swap_element_bytes;

// Per code: the lane width whose bytes are reversed (0: nothing changes) and the lanes that
// carry a value, from the size table and the vector rule.
struct expected_layout {
    std::uint64_t reversed_width;
    std::uint64_t value_lanes;
};

expected_layout layout_of(std::uint64_t code) {
    // Scalars 1..13: string, boolean, u8, i8, u16, i16, u32, i32, u64, i64, half, float, double.
    const std::uint64_t scalar_widths[] = {0, 0, 0, 0, 2, 2, 4, 4, 8, 8, 2, 4, 8};
    if (code <= 13)
        return {scalar_widths[code - 1], 1};
    const std::uint64_t lanes[] = {2, 3, 4, 8, 16};
    // Vectors over the eleven numeric scalars, from code 3 on.
    return {scalar_widths[2 + (code - 14) / 5], lanes[(code - 14) % 5]};
}

std::vector<std::byte> counting_bytes(std::size_t size) {
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::byte(i + 1);
    return bytes;
}

TEST(ByteOrderTest, EveryCodeReversesItsValueLanesAndTwiceRestoresThem) {
    for (std::uint64_t code = 1; code <= 68; ++code) {
        const expected_layout layout = layout_of(code);
        const std::uint64_t size = element_size(code);
        const std::uint64_t lane_width = size / (layout.value_lanes == 3 ? 4 : layout.value_lanes);
        const std::vector<std::byte> original = counting_bytes(2 * size);
        std::vector<std::byte> buffer = original;

        swap_element_bytes(buffer.data(), code, 0, 2);
        for (std::uint64_t element = 0; element < 2; ++element) {
            for (std::uint64_t lane = 0; lane < layout.value_lanes; ++lane) {
                const std::uint64_t start = element * size + lane * lane_width;
                for (std::uint64_t b = 0; b < lane_width; ++b) {
                    const std::uint64_t from =
                        layout.reversed_width == 0 ? start + b : start + lane_width - 1 - b;
                    ASSERT_EQ(buffer[start + b], original[from])
                        << "code " << code << " element " << element << " lane " << lane;
                }
            }
        }

        swap_element_bytes(buffer.data(), code, 0, 2);
        for (std::uint64_t element = 0; element < 2; ++element) {
            const std::uint64_t value_bytes = layout.value_lanes * lane_width;
            for (std::uint64_t b = 0; b < value_bytes; ++b) {
                ASSERT_EQ(buffer[element * size + b], original[element * size + b])
                    << "code " << code;
            }
        }
    }
}

TEST(ByteOrderTest, OnlyTheChosenElementsChange) {
    std::vector<std::byte> buffer = counting_bytes(32);
    const std::vector<std::byte> original = buffer;
    swap_element_bytes(buffer.data(), 9, 2, 1);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const std::size_t from = i >= 16 && i < 24 ? 16 + 23 - i : i;
        EXPECT_EQ(buffer[i], original[from]) << "byte " << i;
    }
}

TEST(ByteOrderTest, InvalidCodesAreRefusedEvenForNoElements) {
    std::byte buffer[4] = {std::byte(1), std::byte(2), std::byte(3), std::byte(4)};
    for (std::uint64_t code : {std::uint64_t{0}, std::uint64_t{69}}) {
        try {
            swap_element_bytes(buffer, code, 0, 0);
            ADD_FAILURE() << "code " << code << " accepted";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Unhandled type.");
        }
    }
    EXPECT_EQ(buffer[0], std::byte(1));
}

}  // namespace
