// Device memory: set-up, storage asked of the device and handed back to it, every misuse with
// its message and no change, and the warning of memory destroyed while it holds storage.
#include "objects/device_memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "fake_device.h"
#include "log_in_child.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Constructing with a null device must throw std::logic_error with exactly this text. The
// constructor never completes, so no destructor runs for this object.
TEST(DeviceMemoryTest, AnEmptyDeviceIsRefused) {
    EXPECT_EQ(message_of<std::logic_error>([] { device_memory memory(nullptr); }),
              "Cannot initialize device memory with an empty device.");
}

// Walks the whole life of the object. set_allocation records the type and element count, allocate
// asks the device for storage, and free hands it back. The recorded set-up survives all of this,
// so a second allocate/free pair works without a new set_allocation.
TEST(DeviceMemoryTest, StorageComesFromTheDeviceAndGoesBackToIt) {
    const auto device = std::make_shared<fake_device>();
    device_memory memory(device);
    EXPECT_EQ(memory.get_device(), device);
    // Only type 35 and count 10 are recorded here. The device first counts storage after allocate.
    memory.set_allocation(35, 10);
    EXPECT_EQ(memory.get_type(), 35u);
    EXPECT_EQ(memory.get_size(), 10u);

    // After allocate the fake device reports one live allocation. The allocation carries the same
    // device, type 35 and count 10, so get_size on the memory and get_count on the allocation
    // agree.
    memory.allocate();
    EXPECT_EQ(device->live_allocations, 1);
    const device_memory_allocation& allocation = memory.get_allocation();
    EXPECT_EQ(allocation.get_device(), device);
    EXPECT_EQ(allocation.get_type(), 35u);
    EXPECT_EQ(allocation.get_count(), 10u);

    // free is expected to raise freed_while_held to 1 and bring the device's live count back to 0.
    memory.free();
    EXPECT_EQ(device->freed_while_held, 1);
    EXPECT_EQ(device->live_allocations, 0);
    // Set-up survives the storage.
    EXPECT_EQ(memory.get_size(), 10u);
    // The second cycle reuses the kept set-up. Ending at zero live allocations shows that nothing
    // from the first cycle was left behind.
    memory.allocate();
    memory.free();
    EXPECT_EQ(device->live_allocations, 0);
}

// Builds three objects in distinct states: no set-up, set up without storage, and holding storage.
// Each misuse then runs against a state it is illegal in.
TEST(DeviceMemoryTest, MisuseFailsWithItsMessageAndChangesNothing) {
    const auto device = std::make_shared<fake_device>();
    device_memory unset(device);
    device_memory empty(device);
    empty.set_allocation(7, 4);
    device_memory allocated(device);
    allocated.set_allocation(7, 4);
    allocated.allocate();

    // Each case holds a label for failure output, the action and its exact message. The actions
    // capture the three objects by reference, so all cases act on the same objects.
    const struct {
        const char* name;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"type before set-up", [&] { unset.get_type(); },
         "Attempting to query the type of a device memory object that has not been set up."},
        {"size before set-up", [&] { unset.get_size(); },
         "Attempting to query the size of a device memory object that has not been set up."},
        {"second set-up", [&] { empty.set_allocation(9, 1); },
         "Attempting to call set_allocation on a device memory object that has already had its "
         "allocation set."},
        {"allocate before set-up", [&] { unset.allocate(); },
         "Attempting to allocate memory for a device memory object that has not had an "
         "allocation set."},
        {"allocate twice", [&] { allocated.allocate(); },
         "Attempting to allocate memory for a device memory object that already contains "
         "allocated memory."},
        {"free without storage", [&] { empty.free(); },
         "Attempting to free memory for a device memory object that contains no memory: either "
         "this is a double-free, or memory was never allocated."},
        {"allocation without storage", [&] { empty.get_allocation(); },
         "Attempting to obtain a reference to a device allocation from a device memory object "
         "that does not contain an allocation."},
    };
    // Every action must throw std::logic_error with exactly its message. The label is streamed so
    // that a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(message_of<std::logic_error>(c.action), c.message) << c.name;

    // After all seven failures the states must be unchanged. unset is still not set up. empty
    // keeps type 7 and size 4 despite the refused set_allocation(9, 1). The device still holds
    // exactly one allocation, so the refused second allocate added nothing and the refused free
    // released nothing.
    EXPECT_FALSE(unset.is_set_up());
    EXPECT_EQ(empty.get_type(), 7u);
    EXPECT_EQ(empty.get_size(), 4u);
    EXPECT_EQ(device->live_allocations, 1);
    // Freed here so that allocated is not destroyed while holding storage, which would log the
    // warning tested further down.
    allocated.free();
}

// With fail_allocations set, allocate must throw std::runtime_error and leave no allocation
// behind, so get_allocation fails with std::logic_error. Once the flag is cleared, allocate
// succeeds. That shows the failed call did not mark the object as holding storage.
TEST(DeviceMemoryTest, AFailingDeviceLeavesNoStorage) {
    const auto device = std::make_shared<fake_device>();
    device->fail_allocations = true;
    device_memory memory(device);
    memory.set_allocation(7, 4);
    EXPECT_THROW(memory.allocate(), std::runtime_error);
    EXPECT_THROW(memory.get_allocation(), std::logic_error);
    device->fail_allocations = false;
    memory.allocate();
    memory.free();
}

// Only held reaches its destructor with storage. So the warning text captured by
// warnings_logged_by must appear exactly once, even with objects that never allocated or were
// freed properly in the same scope.
TEST(DeviceMemoryTest, DestroyingHeldStorageWarnsOnceAndReleasesIt) {
    const std::string log = warnings_logged_by([] {
        const auto device = std::make_shared<fake_device>();
        {
            // never_allocated and freed hold no storage when destroyed and must not warn.
            device_memory never_allocated(device);
            device_memory freed(device);
            freed.set_allocation(7, 1);
            freed.allocate();
            freed.free();
            device_memory held(device);
            held.set_allocation(7, 1);
            // held keeps its storage until the block closes, so its destructor has to release it.
            held.allocate();
        }
        // Returns 0 only when the destructor released held's storage. No live allocations may
        // remain, and freed_while_held must read 2: one from freed.free() and one from held's
        // destructor.
        return device->live_allocations == 0 && device->freed_while_held == 2 ? 0 : 1;
    });
    // Exactly one occurrence is required. The whole log is streamed on failure to show any extra
    // or missing warnings.
    EXPECT_EQ(occurrences(log,
                          "Destroying a device memory object that still contains memory.  It "
                          "should have been free'd.  TALVO will now free the memory."),
              1u)
        << log;
}

}  // namespace
}  // namespace norvel::talvo::library
