// Kernel arguments: values copied with their type checked first, deep copies that share only
// the memory objects, and the replacement of library memory by device memory, all or nothing.
#include "objects/kernel_argument_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_device.h"
#include "objects/device_memory.h"
#include "objects/library_memory.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using argument_list = std::vector<std::shared_ptr<kernel_argument_base>>;

// Views an argument as the given concrete type through dynamic_cast, which yields null for any
// other type. The tests only call it at positions whose type is known.
template <typename kind>
const kind* as(const std::shared_ptr<kernel_argument_base>& argument) {
    return dynamic_cast<const kind*>(argument.get());
}

// Fixture with two library memories that differ only in their last constructor argument, and two
// device memories on one fake device. They serve as the keys and the targets of replacement.
class KernelArgumentCaptureTest : public ::testing::Test {
protected:
    std::shared_ptr<fake_device> device = std::make_shared<fake_device>();
    std::shared_ptr<library_memory> first = std::make_shared<library_memory>(7, 4, "first");
    std::shared_ptr<library_memory> second = std::make_shared<library_memory>(7, 4, "second");
    std::shared_ptr<device_memory> first_on_device = std::make_shared<device_memory>(device);
    std::shared_ptr<device_memory> second_on_device = std::make_shared<device_memory>(device);
};

// A value argument keeps type 9 and exactly 8 bytes equal to the host value. Type 0 is refused as
// unsupported before the null pointer is looked at. Type 7 passes the type check and then fails on
// the null pointer.
TEST_F(KernelArgumentCaptureTest, AValueIsCopiedAfterItsTypeIsChecked) {
    const std::uint64_t value = 0x0102030405060708;
    const kernel_argument_pod_value argument(&value, 9);
    EXPECT_EQ(argument.get_type(), 9u);
    const std::vector<std::byte> bytes = argument.get_value();
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), &value, 8), 0);

    EXPECT_EQ(message_of<std::logic_error>([] { kernel_argument_pod_value(nullptr, 0); }),
              "Unsupported type.");
    EXPECT_EQ(message_of<std::logic_error>([] { kernel_argument_pod_value(nullptr, 7); }),
              "NULL pointer provided as a pointer to a value, but the data type has a non-zero "
              "size.");
}

// Copying a capture creates new argument objects of the same dynamic type at every position. The
// memory-backed arguments still point at the original memory objects, so both captures refer to
// the same buffers.
TEST_F(KernelArgumentCaptureTest, ADeepCopyClonesArgumentsButSharesMemory) {
    const float value = 2.5f;
    const kernel_argument_capture original(argument_list{
        std::make_shared<kernel_argument_local_memory>(12, 64),
        std::make_shared<kernel_argument_nullptr>(),
        std::make_shared<kernel_argument_pod_value>(&value, 12),
        std::make_shared<kernel_argument_typed_device_memory_array>(first_on_device),
        std::make_shared<kernel_argument_typed_library_memory_array>(first),
    });
    const kernel_argument_capture copy(original);
    ASSERT_EQ(copy.size(), 5u);
    for (std::uint64_t i = 0; i < copy.size(); ++i) {
        // Distinct pointers show that each argument was cloned, not shared, while typeid confirms
        // the kind was kept.
        EXPECT_NE(copy.at(i), original.at(i)) << i;
        EXPECT_EQ(typeid(*copy.at(i)), typeid(*original.at(i))) << i;
    }
    EXPECT_EQ(as<kernel_argument_local_memory>(copy.at(0))->get_type(), 12u);
    EXPECT_EQ(as<kernel_argument_local_memory>(copy.at(0))->get_count(), 64u);
    EXPECT_EQ(as<kernel_argument_pod_value>(copy.at(2))->get_value(),
              as<kernel_argument_pod_value>(original.at(2))->get_value());
    EXPECT_EQ(as<kernel_argument_typed_device_memory_array>(copy.at(3))->get_memory(),
              first_on_device);
    EXPECT_EQ(as<kernel_argument_typed_library_memory_array>(copy.at(4))->get_memory(), first);
    // Index 5 equals the size and is refused.
    EXPECT_EQ(message_of<std::logic_error>([&] { copy.at(5); }),
              "Accessing argument index from the kernel argument capture that is out-of-bounds.");
}

// get_library_memory returns one entry per argument rather than one per object, so first appears
// twice. Device memory is listed separately.
TEST_F(KernelArgumentCaptureTest, MemoryIsListedOncePerArgument) {
    const kernel_argument_capture capture(argument_list{
        std::make_shared<kernel_argument_typed_library_memory_array>(first),
        std::make_shared<kernel_argument_typed_device_memory_array>(first_on_device),
        std::make_shared<kernel_argument_typed_library_memory_array>(first),
    });
    EXPECT_EQ(capture.get_library_memory(),
              (std::vector<std::shared_ptr<library_memory>>{first, first}));
    EXPECT_EQ(capture.get_device_memory(),
              (std::vector<std::shared_ptr<device_memory>>{first_on_device}));
}

// Replacement swaps each library-memory argument for a device-memory argument taken from the
// table. Both positions of first get first_on_device, and the value argument keeps its identical
// object.
TEST_F(KernelArgumentCaptureTest, ReplacementPutsDeviceMemoryAtEveryPositionOfItsObject) {
    const std::uint32_t value = 3;
    kernel_argument_capture capture(argument_list{
        std::make_shared<kernel_argument_typed_library_memory_array>(first),
        std::make_shared<kernel_argument_pod_value>(&value, 7),
        std::make_shared<kernel_argument_typed_library_memory_array>(first),
        std::make_shared<kernel_argument_typed_library_memory_array>(second),
    });
    const auto unchanged = capture.at(1);
    capture.replace_library_memory({{first, first_on_device}, {second, second_on_device}});

    // No library memory is left, and the device memory follows argument order.
    EXPECT_TRUE(capture.get_library_memory().empty());
    EXPECT_EQ(capture.get_device_memory(),
              (std::vector<std::shared_ptr<device_memory>>{first_on_device, first_on_device,
                                                           second_on_device}));
    EXPECT_EQ(capture.at(1), unchanged);

    // An empty capture with an empty table counts as a one-to-one match and succeeds.
    kernel_argument_capture empty(argument_list{});
    EXPECT_EQ(message_of<std::logic_error>([&] { empty.replace_library_memory({}); }),
              "no exception");
}

// Replacement is refused unless the table's keys are exactly the capture's library memories and no
// device memory is present yet. The check comes before any change, so every argument pointer stays
// the same.
TEST_F(KernelArgumentCaptureTest, ARefusedReplacementChangesNothing) {
    const std::string not_one_to_one =
        "Attempting to replace library memory objects with device memory arguments within the "
        "argument list capture, but there is not a one-to-one matching.";
    const std::string already =
        "Attempting to replace library memory objects with device memory arguments within the "
        "argument list capture, but there are already device memory arguments in the capture.";
    const struct {
        const char* name;
        argument_list arguments;
        library_to_device_memory table;
        // Refers to a message string declared above, which outlives the table.
        const std::string& message;
    } cases[] = {
        {"extra key",
         {std::make_shared<kernel_argument_typed_library_memory_array>(first)},
         {{first, first_on_device}, {second, second_on_device}},
         not_one_to_one},
        {"missing key",
         {std::make_shared<kernel_argument_typed_library_memory_array>(first),
          std::make_shared<kernel_argument_typed_library_memory_array>(second)},
         {{first, first_on_device}},
         not_one_to_one},
        {"other key",
         {std::make_shared<kernel_argument_typed_library_memory_array>(first)},
         {{second, second_on_device}},
         not_one_to_one},
        {"device memory already there",
         {std::make_shared<kernel_argument_typed_library_memory_array>(first),
          std::make_shared<kernel_argument_typed_device_memory_array>(second_on_device)},
         {{first, first_on_device}},
         already},
    };
    for (const auto& c : cases) {
        // The capture gets its own copy of the list, so c.arguments stays available to compare
        // pointers with afterwards.
        kernel_argument_capture capture(argument_list(c.arguments));
        EXPECT_EQ(message_of<std::logic_error>([&] { capture.replace_library_memory(c.table); }),
                  c.message)
            << c.name;
        for (std::uint64_t i = 0; i < capture.size(); ++i)
            EXPECT_EQ(capture.at(i), c.arguments[i]) << c.name << " at " << i;
    }
}

}  // namespace
}  // namespace norvel::talvo::library
