/*
 * Tests the abi_bridge registry, which gives C code opaque handles for devices, programs, kernels,
 * memory, errors, futures and property records, and counts references per handle. Retain adds a
 * count, and release returns true only when it drops the last one. Errors and futures go with a
 * single free or abandon call instead. Memory also counts uses: whichever comes later, the last
 * release or the last end of use, returns true to say the contents are to be freed. The arrays and
 * records it returns are blocks the tests free with std::free.
 */
#include "interface/abi_bridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fake_device.h"
#include "log_in_child.h"
#include "objects/error_object.h"
#include "objects/library_future.h"
#include "objects/library_memory.h"
#include "properties/property_base.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

constexpr const char* lookup_failed = "Lookup of internal type map failed.";
constexpr const char* not_found = "ABI type argument is not found.";
// Used by free_error and abandon_future, which remove an entry in one call, whereas retain and
// release report plain not_found.
constexpr const char* not_found_on_removal =
    "ABI type argument is not found.  Is this a double-delete or an invalid entry?";

// A fresh object on each call, so a test's weak_ptr sees only the references it made itself.
std::shared_ptr<library_memory> make_memory() {
    return std::make_shared<library_memory>(9, 4, "label");
}

class AbiBridgeTest : public ::testing::Test {
protected:
    abi_bridge registry;
};

// Each registry call on a handle that is NULL, of another kind, or no longer registered.
struct refusal_case {
    const char* name;
    // Casts the untyped handle to the type the method takes, so one loop drives every method.
    std::function<void(abi_bridge&, void*)> call;
    const char* null_message;   // nullptr: NULL is accepted
    const char* other_kind;     // message for a live handle of another kind
    const char* stale_message;  // message for a handle that was freed
    bool takes_errors = false;  // then a future is the handle of another kind
};

TEST_F(AbiBridgeTest, RefusesNullOtherKindsAndStaleHandlesWithoutReadingThem) {
    const char* device_null = "ABI device argument is nullptr and this was not expected.";
    const char* device_kind = "ABI device argument is not actually a device object.";
    const char* program_null = "ABI program argument is nullptr and this was not expected.";
    const char* program_kind = "ABI program argument is not actually a program object.";
    const char* kernel_null = "ABI kernel argument is nullptr and this was not expected.";
    const char* kernel_kind = "ABI kernel argument is not actually a kernel object.";
    const char* memory_null = "ABI memory argument is nullptr and this was not expected.";
    const char* memory_kind = "ABI memory argument is not actually a memory object.";
    // The lookup calls fail the same way for all three handles, and only free_error accepts NULL.
    const refusal_case cases[] = {
        {"retain device",
         [](abi_bridge& r, void* h) { r.retain_device(static_cast<talvo_abi_device_s*>(h)); },
         device_null, device_kind, not_found},
        {"release device",
         [](abi_bridge& r, void* h) { r.release_device(static_cast<talvo_abi_device_s*>(h)); },
         device_null, device_kind, not_found},
        {"retain program",
         [](abi_bridge& r, void* h) { r.retain_program(static_cast<talvo_abi_program_s*>(h)); },
         program_null, program_kind, not_found},
        {"release program",
         [](abi_bridge& r, void* h) { r.release_program(static_cast<talvo_abi_program_s*>(h)); },
         program_null, program_kind, not_found},
        {"retain kernel",
         [](abi_bridge& r, void* h) { r.retain_kernel(static_cast<talvo_abi_kernel_s*>(h)); },
         kernel_null, kernel_kind, not_found},
        {"release kernel",
         [](abi_bridge& r, void* h) { r.release_kernel(static_cast<talvo_abi_kernel_s*>(h)); },
         kernel_null, kernel_kind, not_found},
        {"retain memory",
         [](abi_bridge& r, void* h) { r.retain_memory(static_cast<talvo_abi_memory_s*>(h)); },
         memory_null, memory_kind, not_found},
        {"release memory",
         [](abi_bridge& r, void* h) { r.release_memory(static_cast<talvo_abi_memory_s*>(h)); },
         memory_null, memory_kind, not_found},
        {"free error",
         [](abi_bridge& r, void* h) { r.free_error(static_cast<talvo_abi_error_s*>(h)); }, nullptr,
         "ABI error argument is not actually an error object.", not_found_on_removal, true},
        {"abandon future",
         [](abi_bridge& r, void* h) { r.abandon_future(static_cast<talvo_abi_future_s*>(h)); },
         "ABI future argument is nullptr and this was not expected.",
         "ABI future argument is not actually an future object.", not_found_on_removal},
        {"lookup memory",
         [](abi_bridge& r, void* h) { r.lookup_memory(static_cast<talvo_abi_memory_s*>(h)); },
         lookup_failed, lookup_failed, lookup_failed},
        {"lookup error",
         [](abi_bridge& r, void* h) { r.lookup_error(static_cast<talvo_abi_error_s*>(h)); },
         lookup_failed, lookup_failed, lookup_failed, true},
    };
    // Live handles of two kinds, so every kind test has a wrong one to refuse.
    auto* error = registry.register_error(std::make_shared<error_object>(5, "x"));
    // A library_future built from nullptr is enough for a registered handle.
    auto* future = registry.register_future(std::make_shared<library_future>(nullptr));
    // A freed block: ASan reports any read of it.
    auto* stale = registry.register_memory(make_memory());
    // True shows this was the last reference, so the handle is already freed when the loop passes
    // it.
    ASSERT_TRUE(registry.release_memory(stale));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.null_message != nullptr)
            EXPECT_EQ(message_of<std::runtime_error>([&] { c.call(registry, nullptr); }),
                      c.null_message);
        else
            EXPECT_NO_THROW(c.call(registry, nullptr));
        // An error handle is the right kind for error calls, so those get the future as their
        // wrong kind.
        void* other = c.takes_errors ? static_cast<void*>(future) : static_cast<void*>(error);
        EXPECT_EQ(message_of<std::runtime_error>([&] { c.call(registry, other); }), c.other_kind);
        EXPECT_EQ(message_of<std::runtime_error>([&] { c.call(registry, stale); }),
                  c.stale_message);
    }
    // The two live handles are freed only after the loop, because every case reuses them.
    registry.free_error(error);
    registry.abandon_future(future);
}

TEST_F(AbiBridgeTest, ARetainedHandleNeedsTwoReleases) {
    auto memory = make_memory();
    std::weak_ptr<library_memory> watch = memory;
    auto* handle = registry.register_memory(memory);
    // From here the registry holds the only reference to the memory object.
    memory.reset();
    // Register set the count to 1 and retain raises it to 2, so the first release leaves the
    // handle live and returns false.
    registry.retain_memory(handle);
    EXPECT_FALSE(registry.release_memory(handle));
    EXPECT_EQ(registry.lookup_memory(handle), watch.lock());
    // The second release drops the count to zero, returns true and lets the object be destroyed.
    EXPECT_TRUE(registry.release_memory(handle));
    EXPECT_TRUE(watch.expired());
}

// Whichever lets go last, the release of the last handle or the end of the last use, is told
// to free the contents; the other is not.
TEST_F(AbiBridgeTest, MemoryInUseIsFreedByWhoeverLetsGoLast) {
    auto* handle = registry.register_memory(make_memory());
    // A use taken and ended while the handle is still registered leaves freeing to the release.
    const auto used = registry.use_memory(handle);
    EXPECT_FALSE(registry.end_memory_use(used)) << "the handle is still live";

    const auto first = registry.use_memory(handle);
    const auto second = registry.use_memory(handle);
    // The release unregisters the handle but cannot free the contents while uses remain.
    EXPECT_FALSE(registry.release_memory(handle)) << "two uses remain";
    // Once released, the handle can no longer start a use even though the object still exists.
    EXPECT_EQ(message_of<std::runtime_error>([&] { registry.use_memory(handle); }), lookup_failed);
    EXPECT_FALSE(registry.end_memory_use(first));
    // Only the last of the outstanding uses returns true.
    EXPECT_TRUE(registry.end_memory_use(second));

    // With no uses, the release alone returns true.
    auto* unused = registry.register_memory(make_memory());
    EXPECT_TRUE(registry.release_memory(unused));
}

// Error and future handles have no retain count: one call removes each, and a second call finds
// nothing.
TEST_F(AbiBridgeTest, ErrorsAndFuturesGoWithOneCall) {
    auto* error = registry.register_error(std::make_shared<error_object>(2, "bad"));
    auto* future = registry.register_future(std::make_shared<library_future>(nullptr));
    EXPECT_EQ(registry.lookup_error(error)->get_nested_error(), nullptr);
    registry.free_error(error);
    registry.abandon_future(future);
    EXPECT_EQ(message_of<std::runtime_error>([&] { registry.free_error(error); }),
              not_found_on_removal);
    EXPECT_EQ(message_of<std::runtime_error>([&] { registry.abandon_future(future); }),
              not_found_on_removal);
}

// Two arrays built from one device list get distinct handles per device, each with its own count
// of 1.
TEST_F(AbiBridgeTest, EveryHandleOfTwoDeviceListsIsReleasedByItself) {
    std::vector<std::shared_ptr<library_device>> devices{std::make_shared<fake_device>(),
                                                         std::make_shared<fake_device>()};
    auto* first = registry.make_device_array(devices);
    auto* second = registry.make_device_array(devices);
    ASSERT_EQ(first->count, 2u);
    ASSERT_EQ(second->count, 2u);
    for (std::uint64_t i = 0; i < 2; ++i) {
        EXPECT_NE(first->devices[i], second->devices[i]);
        EXPECT_EQ(registry.lookup_device(first->devices[i]), devices[i]);
        EXPECT_EQ(registry.lookup_device(second->devices[i]), devices[i]);
    }
    // Each release returns true at once, and the second array's handles for the same devices stay
    // valid.
    for (std::uint64_t i = 0; i < 2; ++i)
        EXPECT_TRUE(registry.release_device(first->devices[i]));
    for (std::uint64_t i = 0; i < 2; ++i) {
        EXPECT_EQ(registry.lookup_device(second->devices[i]), devices[i]);
        EXPECT_TRUE(registry.release_device(second->devices[i]));
    }
    // The outer block and its handle list belong to the caller, who frees both.
    for (auto* array : {first, second}) {
        std::free(array->devices);
        std::free(array);
    }
    // One reference is left, the vector's own, so the registry kept none after the releases.
    EXPECT_EQ(devices[0].use_count(), 1);
}

TEST_F(AbiBridgeTest, NoDevicesGiveAnEmptyArray) {
    // With no devices there is no handle list, so only the outer block needs freeing.
    auto* array = registry.make_device_array({});
    EXPECT_EQ(array->count, 0u);
    EXPECT_EQ(array->devices, nullptr);
    std::free(array);
}

TEST_F(AbiBridgeTest, APropertyRecordOutlivesTheHandleOfItsOwner) {
    auto memory = make_memory();
    std::weak_ptr<library_memory> watch = memory;
    auto* handle = registry.register_memory(memory);
    // The record is tied to the owner passed with it, not to the memory handle.
    auto* root = registry.register_property(memory->get_property({"ROOT"}), memory);
    memory.reset();
    // True means the handle's last count is gone, yet the record below still keeps the object
    // alive.
    ASSERT_TRUE(registry.release_memory(handle));

    ASSERT_FALSE(watch.expired());
    EXPECT_STREQ(root->distinct_name, "ROOT");
    // The record gives back its node, and the owner lookup goes from the node to the object.
    auto node = registry.lookup_property(root);
    EXPECT_EQ(registry.lookup_property_owner(node), watch.lock());
    auto child = node->get_child_property_by_name("NUM_ELEMENTS");
    EXPECT_EQ(child->num_elements(), 1u);
    // Dropping the local references leaves the record as the only holder of the owner.
    node.reset();
    child.reset();

    // Freeing the record releases the owner, so the object is destroyed here.
    registry.free_property(root);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(message_of<std::runtime_error>([&] { registry.free_property(root); }),
              "Property is not found.  Is this a double-delete or an invalid entry?");
    // NULL is accepted here, unlike a record that was already freed.
    EXPECT_NO_THROW(registry.free_property(nullptr));
}

TEST_F(AbiBridgeTest, TwoRecordsOfOneNodeEachKeepTheOwner) {
    auto error = std::make_shared<error_object>(5, "x");
    std::weak_ptr<error_object> watch = error;
    auto node = error->get_property({"ROOT"});
    // Registering the same node twice gives two records, and each holds its own reference to the
    // owner.
    auto* first = registry.register_property(node, error);
    auto* second = registry.register_property(node, error);
    error.reset();
    registry.free_property(first);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(registry.lookup_property_owner(node), watch.lock());
    // The owner is destroyed only when the second record goes.
    registry.free_property(second);
    EXPECT_TRUE(watch.expired());
}

TEST_F(AbiBridgeTest, PropertyRecordsShowTheNodesData) {
    auto error = std::make_shared<error_object>(5, "message");
    struct expected_record {
        property_path path;
        std::uint64_t has_data;
        std::int64_t type;
        std::uint64_t count;
    };
    // The root and an unknown child both give a record with no data, data type -1 and zero
    // elements, rather than an error.
    const expected_record cases[] = {
        {{"ROOT"}, 0, -1, 0},
        {{"ROOT", "EXCEPTION_TYPE"}, 1, 9, 1},
        {{"ROOT", "EXCEPTION_MESSAGE"}, 1, 1, 1},
        {{"ROOT", "UNKNOWN"}, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.back());
        auto* record = registry.register_property(error->get_property(c.path), error);
        // The reserved field is always zero in these records.
        EXPECT_EQ(record->reserved, 0u);
        EXPECT_EQ(record->has_data, c.has_data);
        EXPECT_EQ(record->data_type, c.type);
        EXPECT_EQ(record->num_elements, c.count);
        // data is NULL exactly when has_data is zero.
        EXPECT_EQ(record->data == nullptr, c.has_data == 0);
        registry.free_property(record);
    }
    auto* type = registry.register_property(error->get_property({"ROOT", "EXCEPTION_TYPE"}), error);
    // The exception type's data is a uint64 holding the code the error was built with.
    EXPECT_EQ(*static_cast<const std::uint64_t*>(type->data), 5u);
    EXPECT_STREQ(type->friendly_name, "Exception type.");
    registry.free_property(type);
    auto* message =
        registry.register_property(error->get_property({"ROOT", "EXCEPTION_MESSAGE"}), error);
    // The message's data is an array of C strings, one per element.
    EXPECT_STREQ(static_cast<const char* const*>(message->data)[0], "message");
    registry.free_property(message);

    EXPECT_EQ(
        message_of<std::runtime_error>([&] { registry.register_property(nullptr, error); }),
        "Expected properties to be non-NULL. This is an internal error, and you should file a "
        "bug.");
}

TEST_F(AbiBridgeTest, APropertyArrayRegistersEveryChildWithTheOwner) {
    auto error = std::make_shared<error_object>(5, "x");
    auto children = error->get_property({"ROOT"})->get_all_children_properties();
    std::vector<abi_bridge::property_and_owner> pairs;
    for (auto& child : children)
        pairs.emplace_back(child, error);
    // Each child is registered with the owner it was paired with, in the order of the vector.
    auto* array = registry.register_property_array(pairs);
    ASSERT_EQ(array->count, 2u);
    EXPECT_STREQ(array->properties[0]->distinct_name, "EXCEPTION_TYPE");
    EXPECT_STREQ(array->properties[1]->distinct_name, "EXCEPTION_MESSAGE");
    for (std::uint64_t i = 0; i < array->count; ++i)
        registry.free_property(array->properties[i]);
    std::free(array->properties);
    std::free(array);

    // A failing pair undoes the records made before it.
    pairs.emplace_back(nullptr, error);
    // The pair with a NULL node makes register_property refuse, as in the test above.
    EXPECT_THROW(registry.register_property_array(pairs), std::runtime_error);
    // An empty list gives a record with no property list, so only the outer block is freed.
    auto* empty = registry.register_property_array({});
    EXPECT_EQ(empty->count, 0u);
    EXPECT_EQ(empty->properties, nullptr);
    std::free(empty);
    error.reset();
}

TEST_F(AbiBridgeTest, ConcurrentRegistrationsAndReleasesKeepEveryCount) {
    // One memory object per thread, as each allocation has its own: a release frees the
    // contents only once no handle of the object is left.
    std::vector<std::shared_ptr<library_memory>> memories;
    for (int t = 0; t < 4; ++t)
        memories.push_back(make_memory());
    std::vector<std::thread> threads;
    for (const auto& memory : memories) {
        // The registry is captured by reference and the memory by value, so each thread's copy
        // adds one reference until the thread ends.
        threads.emplace_back([&registry = registry, memory] {
            for (int i = 0; i < 200; ++i) {
                auto* handle = registry.register_memory(memory);
                registry.retain_memory(handle);
                EXPECT_FALSE(registry.release_memory(handle));
                EXPECT_EQ(registry.lookup_memory(handle), memory);
                // Each round ends with the handle's count at zero, so no registration is left
                // over.
                EXPECT_TRUE(registry.release_memory(handle));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // A count of 1 shows the registry kept no reference once every thread finished.
    for (const auto& memory : memories)
        EXPECT_EQ(memory.use_count(), 1);
}

TEST(AbiBridgeLeakTest, ShutdownReportsEveryHandleStillHeld) {
    const std::string log = warnings_logged_by([] {
        std::vector<std::shared_ptr<library_device>> devices{std::make_shared<fake_device>(),
                                                             std::make_shared<fake_device>()};
        auto registry = std::make_unique<abi_bridge>();
        auto* array = registry->make_device_array(devices);
        // This leaves the second device at a count of 2 and the first at 1, which gives the two
        // different count lines below.
        registry->retain_device(array->devices[1]);
        auto error = std::make_shared<error_object>(5, "x");
        // The property record, the error and the future are each leaked once, so three objects are
        // reported as not destroyed.
        auto* property = registry->register_property(error->get_property({"ROOT"}), error);
        auto* error_handle = registry->register_error(error);
        auto* future = registry->register_future(std::make_shared<library_future>(nullptr));
        // The counts below show that each leak is reported exactly once across report_leaks and
        // the destruction that follows.
        registry->report_leaks();
        registry.reset();
        // The blocks stay with the application.
        for (void* block :
             {static_cast<void*>(array->devices[0]), static_cast<void*>(array->devices[1]),
              static_cast<void*>(array->devices), static_cast<void*>(array),
              static_cast<void*>(property), static_cast<void*>(error_handle),
              static_cast<void*>(future)})
            std::free(block);
        // Zero only if destroying the registry dropped its references to both devices, despite
        // their handles never being released.
        return devices[0].use_count() == 1 && devices[1].use_count() == 1 ? 0 : 1;
    });
    // Only the two device handles report a count; the other three leaks use the not-destroyed
    // form.
    EXPECT_EQ(occurrences(log, ", but expected a count of 0."), 2u);
    EXPECT_EQ(occurrences(log, " is 1, but expected a count of 0."), 1u);
    EXPECT_EQ(occurrences(log, " is 2, but expected a count of 0."), 1u);
    EXPECT_EQ(occurrences(log, "User reference count of device 0x"), 2u);
    EXPECT_EQ(occurrences(log, "Property object 0x"), 1u);
    EXPECT_EQ(occurrences(log, "Future object 0x"), 1u);
    EXPECT_EQ(occurrences(log, "Error object 0x"), 1u);
    EXPECT_EQ(occurrences(log, " was not destroyed."), 3u);
}

}  // namespace
}  // namespace norvel::talvo::library
