// Specialization constants copy one element of their type; the array refuses an index past
// its end with the index and its size in the message.
#include "objects/ir_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using norvel::talvo::library::spirv_specialization_constant;
using norvel::talvo::library::spirv_specialization_constant_array;

// The constructor takes an id, a type code and a pointer to the value. With type 12 and a float,
// the stored bytes must equal the float's host bytes.
TEST(IrHeaderTest, AConstantHoldsTheHostBytesOfItsValue) {
    const float value = 1.5f;
    const spirv_specialization_constant constant(7, 12, &value);
    EXPECT_EQ(constant.get_id(), 7u);
    EXPECT_EQ(constant.get_type(), 12u);
    EXPECT_EQ(std::memcmp(constant.get_value(), &value, sizeof value), 0);
}

// Type 2 keeps four bytes, so the full 32-bit word compares equal.
TEST(IrHeaderTest, ABooleanConstantHoldsFourBytes) {
    const std::uint32_t word = 0x01020304;
    const spirv_specialization_constant constant(1, 2, &word);
    EXPECT_EQ(std::memcmp(constant.get_value(), &word, 4), 0);
}

// The type is validated before the pointer. Type 9 with a null pointer fails on the pointer. Types
// 0 and 69 fail as unsupported even though their pointer is null too.
TEST(IrHeaderTest, TheTypeIsCheckedBeforeThePointer) {
    const struct {
        std::uint64_t type;
        const char* message;
    } cases[] = {
        {9,
         "NULL pointer provided as a pointer to a value, but the data type has a non-zero "
         "size."},
        {0, "Unsupported type."},
        {69, "Unsupported type."},
    };
    for (const auto& c : cases) {
        try {
            // A temporary is built only to provoke the constructor's exception. The next line
            // flags a constructor that does not throw.
            spirv_specialization_constant(1, c.type, nullptr);
            ADD_FAILURE() << "type " << c.type << " accepted";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), c.message) << "type " << c.type;
        }
    }
}

// at() refuses an index equal to the size and reports both numbers. An empty array refuses index
// 0.
TEST(IrHeaderTest, AnIndexPastTheEndNamesItselfAndTheSize) {
    const std::uint64_t value = 5;
    std::vector<spirv_specialization_constant> entries;
    entries.emplace_back(3, 9, &value);
    entries.emplace_back(3, 9, &value);
    // entries is moved in, so the array owns both constants.
    const spirv_specialization_constant_array two(std::move(entries));
    const spirv_specialization_constant_array none({});
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(two.at(1).get_id(), 3u);
    const struct {
        const spirv_specialization_constant_array& array;
        std::uint64_t index;
        const char* message;
    } cases[] = {
        {two, 2, "Attempted to access array entry 2 but there are only 2 array elements."},
        {none, 0, "Attempted to access array entry 0 but there are only 0 array elements."},
    };
    for (const auto& c : cases) {
        try {
            c.array.at(c.index);
            ADD_FAILURE() << "index " << c.index << " accepted";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
