/*
 * Checks how abi_bridge turns C ABI kernel-argument records and IR headers into library objects.
 * The fixture registers one library_memory. Its lookup lambda resolves memory handles through that
 * same registry, which convert_kernel_arguments needs for kind-2 arguments. One test maps each
 * argument kind to its class, in input order. Another shows that the first bad argument throws and
 * leaves no extra reference to the memory. The last covers the NULL, empty,
 * specialization-constant and unknown IR header kinds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "interface/abi_bridge.h"
#include "objects/ir_header.h"
#include "objects/library_memory.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Packs a pointer into the 64-bit integer fields that the ABI argument record uses for handles and
// value pointers.
std::uint64_t word(const void* pointer) {
    return reinterpret_cast<std::uint64_t>(pointer);
}

class AbiBridgeConversionsTest : public ::testing::Test {
protected:
    abi_bridge registry;
    std::shared_ptr<library_memory> memory = std::make_shared<library_memory>(9, 4, "");
    talvo_abi_memory_s* handle = registry.register_memory(memory);
    // Passed to every conversion, so a handle inside an argument is looked up in the registry the
    // fixture filled.
    const abi_bridge::memory_lookup lookup = [this](const talvo_abi_memory_s* memory_handle) {
        return registry.lookup_memory(memory_handle);
    };
    // Releasing here balances the register_memory above, so every test ends with the handle gone.
    ~AbiBridgeConversionsTest() override { registry.release_memory(handle); }
};

TEST_F(AbiBridgeConversionsTest, EveryArgumentKindBecomesItsObjectInOrder) {
    const std::uint32_t value = 7;
    // Fields run kind, then type or handle, then value pointer or count: kind 0 is null, 1 a plain
    // value, 2 library memory, 3 local memory with type 12 and count 16.
    const talvo_abi_kernel_argument_s arguments[] = {
        {0, 0, 0},
        {1, 8, word(&value)},
        {2, word(handle), 0},
        {3, 12, 16},
    };
    auto capture = registry.convert_kernel_arguments(arguments, 4, lookup);
    ASSERT_EQ(capture.size(), 4u);
    EXPECT_NE(std::dynamic_pointer_cast<kernel_argument_nullptr>(capture.at(0)), nullptr);
    auto pod = std::dynamic_pointer_cast<kernel_argument_pod_value>(capture.at(1));
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->get_type(), 8u);
    // The stored value is 4 bytes, the size of the uint32_t the record points at.
    EXPECT_EQ(pod->get_value().size(), 4u);
    auto library =
        std::dynamic_pointer_cast<kernel_argument_typed_library_memory_array>(capture.at(2));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->get_memory(), memory);
    auto local = std::dynamic_pointer_cast<kernel_argument_local_memory>(capture.at(3));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->get_type(), 12u);
    EXPECT_EQ(local->get_count(), 16u);

    // A NULL array with a count of zero gives an empty result, not an error.
    EXPECT_EQ(registry.convert_kernel_arguments(nullptr, 0, lookup).size(), 0u);
}

TEST_F(AbiBridgeConversionsTest, TheFirstBadArgumentStopsTheConversion) {
    const std::uint32_t value = 7;
    struct bad_case {
        talvo_abi_kernel_argument_s argument;
        const char* message;
    };
    // Kind 4 is unsupported, types 0 and 69 are refused for both value and local arguments, and a
    // zero handle fails the registry lookup.
    const bad_case cases[] = {
        {{4, 0, 0}, "Unsupported argument type."},
        {{1, 0, word(&value)}, "Unknown data type."},
        {{1, 69, word(&value)}, "Unknown data type."},
        {{3, 69, 1}, "Unknown data type."},
        {{2, 0, 0}, "Lookup of internal type map failed."},
    };
    for (const auto& c : cases) {
        // Several cases share a message, so the trace names which expectation failed.
        SCOPED_TRACE(c.message);
        // Each bad argument follows a valid memory argument, so the failure comes after one object
        // was already built from the handle.
        const talvo_abi_kernel_argument_s arguments[] = {{2, word(handle), 0}, c.argument};
        EXPECT_EQ(message_of<std::runtime_error>(
                      [&] { registry.convert_kernel_arguments(arguments, 2, lookup); }),
                  c.message);
    }
    // Only this test and the registry's two entries hold it.
    EXPECT_EQ(memory.use_count(), 3);
    // A NULL value pointer raises a logic_error rather than a runtime_error; the message shows
    // that type 9 counts as having a non-zero size.
    const talvo_abi_kernel_argument_s null_value[] = {{1, 9, 0}};
    EXPECT_EQ(message_of<std::logic_error>(
                  [&] { registry.convert_kernel_arguments(null_value, 1, lookup); }),
              "NULL pointer provided as a pointer to a value, but the data type has a non-zero "
              "size.");
}

TEST_F(AbiBridgeConversionsTest, IrHeadersBecomeEmptyOrSpecializationConstants) {
    EXPECT_NE(std::dynamic_pointer_cast<empty_ir_header>(registry.convert_ir_header(nullptr)),
              nullptr);
    // Kind 1 gives an empty header despite a count of 5 with a NULL entry list.
    const talvo_abi_ir_header_s empty{1, nullptr, 5};
    EXPECT_NE(std::dynamic_pointer_cast<empty_ir_header>(registry.convert_ir_header(&empty)),
              nullptr);

    // Kind 2 with no entries is an empty constant array, not an error.
    const talvo_abi_ir_header_s none{2, nullptr, 0};
    auto no_constants = std::dynamic_pointer_cast<spirv_specialization_constant_array>(
        registry.convert_ir_header(&none));
    ASSERT_NE(no_constants, nullptr);
    EXPECT_EQ(no_constants->size(), 0u);

    const std::uint16_t first = 3;
    const double second = 2.5;
    // Each entry is an id, a data type and a pointer to the value; the two values differ in size.
    const talvo_abi_specialization_constant_s entries[] = {{10, 5, &first}, {4, 13, &second}};
    const talvo_abi_ir_header_s two{2, entries, 2};
    auto constants = std::dynamic_pointer_cast<spirv_specialization_constant_array>(
        registry.convert_ir_header(&two));
    ASSERT_NE(constants, nullptr);
    ASSERT_EQ(constants->size(), 2u);
    EXPECT_EQ(constants->at(0).get_id(), 10u);
    EXPECT_EQ(constants->at(0).get_type(), 5u);
    EXPECT_EQ(constants->at(1).get_id(), 4u);
    double read = 0;
    // memcpy reads the double without assuming the returned pointer is aligned for it.
    std::memcpy(&read, constants->at(1).get_value(), sizeof read);
    EXPECT_EQ(read, 2.5);

    // One entry with an unknown type fails the whole header.
    const talvo_abi_specialization_constant_s bad[] = {{1, 69, &first}};
    const talvo_abi_ir_header_s bad_type{2, bad, 1};
    EXPECT_EQ(message_of<std::runtime_error>([&] { registry.convert_ir_header(&bad_type); }),
              "Unknown data type.");
    // Kind 3 is not a known header kind and raises a logic_error rather than a runtime_error.
    const talvo_abi_ir_header_s unknown{3, nullptr, 0};
    EXPECT_EQ(message_of<std::logic_error>([&] { registry.convert_ir_header(&unknown); }),
              "Unknown IR header type.");
}

}  // namespace
}  // namespace norvel::talvo::library
