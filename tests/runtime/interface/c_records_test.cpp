/*
 * Tests the argument guards for C records. Each handle check refuses null, and refuses any record
 * whose leading 64-bit word is not its own kind. The data and IR type checks accept only their
 * numeric ranges. copy_to_c_string returns a buffer that the caller releases with std::free.
 */
#include "interface/c_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Each typed check is wrapped behind a const void* so that one loop can drive all four handle
// kinds; kind is the only leading word that case accepts.
struct handle_check_case {
    const char* name;
    std::function<void(const void*)> check;
    std::uint64_t kind;
    const char* null_message;
    const char* kind_message;
};

TEST(CRecordsTest, HandleChecksRefuseNullAndOtherKinds) {
    const handle_check_case cases[] = {
        {"device",
         [](const void* h) { check_device_handle(static_cast<const talvo_abi_device_s*>(h)); }, 1,
         "ABI device argument is nullptr and this was not expected.",
         "ABI device argument is not actually a device object."},
        {"program",
         [](const void* h) { check_program_handle(static_cast<const talvo_abi_program_s*>(h)); }, 2,
         "ABI program argument is nullptr and this was not expected.",
         "ABI program argument is not actually a program object."},
        {"kernel",
         [](const void* h) { check_kernel_handle(static_cast<const talvo_abi_kernel_s*>(h)); }, 3,
         "ABI kernel argument is nullptr and this was not expected.",
         "ABI kernel argument is not actually a kernel object."},
        {"memory",
         [](const void* h) { check_memory_handle(static_cast<const talvo_abi_memory_s*>(h)); }, 4,
         "ABI memory argument is nullptr and this was not expected.",
         "ABI memory argument is not actually a memory object."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(message_of<std::runtime_error>([&] { c.check(nullptr); }), c.null_message);
        // Words 0 through 7 cover every case's own kind and several others. For the device case
        // (kind 1), 0 and 2 to 7 must each throw the kind message.
        for (std::uint64_t kind = 0; kind <= 7; ++kind) {
            // The record is a single word on the stack, so the check is given nothing beyond the
            // kind word.
            const std::uint64_t block = kind;
            if (kind == c.kind)
                EXPECT_NO_THROW(c.check(&block));
            else
                EXPECT_EQ(message_of<std::runtime_error>([&] { c.check(&block); }), c.kind_message);
        }
    }
}

TEST(CRecordsTest, CodeChecksAcceptOnlyTheirRanges) {
    // Both edges of each range are tried: data types 1 to 68 and IR types 1 to 9 are returned
    // unchanged.
    EXPECT_EQ(check_data_type(1), 1u);
    EXPECT_EQ(check_data_type(68), 68u);
    EXPECT_EQ(check_ir_type(1), 1u);
    EXPECT_EQ(check_ir_type(9), 9u);
    // ~0ull shows that the largest code is refused too, not only the first one past the range.
    for (std::uint64_t code : {0ull, 69ull, ~0ull})
        EXPECT_EQ(message_of<std::runtime_error>([&] { check_data_type(code); }),
                  "Unknown data type.");
    for (std::uint64_t code : {0ull, 10ull})
        EXPECT_EQ(message_of<std::runtime_error>([&] { check_ir_type(code); }), "Unknown IR type.");
}

TEST(CRecordsTest, CopyToCStringStopsAtTheFirstNulAndPadsWithNul) {
    // Even an empty input yields a buffer holding at least the terminating NUL.
    char* empty = copy_to_c_string("");
    EXPECT_EQ(empty[0], '\0');
    std::free(empty);

    // Five bytes with a NUL at index 2. The copy is size()+1 = 6 bytes, and every byte from index
    // 2 on, where 'c' and 'd' were, is NUL.
    const std::string embedded("ab\0cd", 5);
    char* copy = copy_to_c_string(embedded);
    EXPECT_EQ(std::memcmp(copy, "ab\0\0\0\0", 6), 0);
    std::free(copy);

    char* plain = copy_to_c_string("ROOT");
    EXPECT_STREQ(plain, "ROOT");
    std::free(plain);
}

}  // namespace
}  // namespace norvel::talvo::library
