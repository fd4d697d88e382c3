// Requests through the scheduler on two PoCL devices presented as 1.2 and as 2.0: data that
// follows its kernels from device to device, copies across devices, a move that fails while it
// runs, a hand-over between devices that fails, overlapping copies, devices of the other byte
// order and fills on them, graphs that dispatch refuses, and an allocation that fails.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "scheduler_scene.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

template <typename Version>
class UltraNaiveSchedulerTest : public ::testing::Test {};

using presented_versions = ::testing::Types<version_1_2, version_2_0>;
// Each typed test below runs once with PoCL presented as OpenCL 1.2 and once as 2.0, so every
// expectation must hold for both device classes.
TYPED_TEST_SUITE(UltraNaiveSchedulerTest, presented_versions);

// A configuration that leaves the child as in_scene sets it up: two pthread devices and warnings
// logged to a file.
const auto as_is = [](layer_child&) {};

// The requests must see each other's results even when consecutive kernels run on different
// devices, and a copy between objects on different devices must move only the chosen range.
TYPED_TEST(UltraNaiveSchedulerTest, DataFollowsItsKernelsAcrossDevicesAndCopiesBetweenThem) {
    in_scene<TypeParam>(as_is, [](child_checks& checks, scheduler_scene& scene) {
        // Two pthread devices are expected, because later steps name devices 0 and 1 directly.
        checks.expect(scene.devices.size() == 2, "two devices");
        const auto memory = scene.allocate({1, 2, 3, 4});
        // Three add_one calls on devices 0, 1 and 0 make the data cross devices twice; each call
        // must see the previous one's result, so {1,2,3,4} ends as {4,5,6,7}.
        for (const std::size_t device : {0, 1, 0})
            checks.expect(scene.call(device, "add_one", {memory}).empty(),
                          "a call on device " + std::to_string(device));
        checks.expect(scene.read(memory) == elements{4, 5, 6, 7}, "every call saw the last");

        // The source on the first device, the destination on the second.
        const auto destination = scene.allocate({0, 0, 0, 0, 0});
        // The call turns {0,0,0,0,0} into {1,1,1,1,1} and places the destination on device 1.
        checks.expect(scene.call(1, "add_one", {destination}).empty(), "destination moved");
        // Copies 3 elements from source offset 1 to destination offset 2, so source elements
        // {5,6,7} land in destination slots 2 to 4.
        checks.expect(
            scene.run(logical_ir::copy_talvo_to_talvo::create(memory, destination, 1, 2, 3))
                .empty(),
            "the copy across devices");
        // Slots 0 and 1 keep the 1 written by add_one.
        checks.expect(scene.read(destination) == elements{1, 1, 5, 6, 7}, "copied elements");
        checks.expect(scene.read(memory) == elements{4, 5, 6, 7}, "the source unchanged");
        // Both objects are freed through the scheduler before the scene shuts the devices down.
        for (const auto& freed : {memory, destination})
            checks.expect(scene.run(logical_ir::free_memory::create(freed)).empty(), "freed");
    });
}

TYPED_TEST(UltraNaiveSchedulerTest, AMoveThatFailsLeavesTheRecordWhereTheDataStillIs) {
    // Calls on devices 0, 1 and 0, one failing in its move: the data stays in host memory, on
    // the old device, or in the host memory it was staged in; what the move made for itself
    // is freed at once, so nothing is left for the exit to warn about.
    const struct {
        // The OpenCL entry point the layer makes fail.
        const char* failing;
        // Which call of that entry point fails, counted from 1 within the child.
        int nth;
        // The index, in the loop of three calls below, of the call expected to report an error.
        std::size_t failed_call;
    } cases[] = {
        {"clEnqueueWriteBuffer", 1, 0},  // from the host
        {"clFinish", 1, 0},              // from the host, the queue failing
        {"clEnqueueReadBuffer", 1, 1},   // off the old device
        {"clEnqueueWriteBuffer", 2, 1},  // onto the new device
    };
    // Each case runs in its own child, so the counts in nth start afresh every time.
    for (const auto& failure : cases) {
        const std::string log = in_scene<TypeParam>(
            [&](layer_child& child) {
                // The chosen call returns CL_OUT_OF_RESOURCES; every other call behaves normally.
                child.config().fail_call(failure.failing, failure.nth, CL_OUT_OF_RESOURCES);
            },
            [&](child_checks& checks, scheduler_scene& scene) {
                // The allocation copies the contents from the user buffer, so the data starts in
                // host memory.
                const auto memory = scene.allocate({1, 2, 3});
                for (const std::size_t call : {0, 1, 2}) {
                    // Call index 1 goes to device 1 and the others to device 0. Only the failed
                    // call may report an error, and the ones after it must still succeed.
                    const bool failed = !scene.call(call == 1 ? 1 : 0, "add_one", {memory}).empty();
                    checks.expect(failed == (call == failure.failed_call),
                                  "call " + std::to_string(call) + " failing " + failure.failing);
                }
                // Two of the three add_one calls take effect, so {1,2,3} must read back as {3,4,5}
                // whichever move failed.
                checks.expect(scene.read(memory) == elements{3, 4, 5},
                              std::string("every call but the failed one counted, failing ") +
                                  failure.failing);
                checks.expect(scene.run(logical_ir::free_memory::create(memory)).empty(), "freed");
            });
        // The child's log must carry no "Destroying a" warning, which would mean a failed move
        // left something of its own allocated until exit.
        EXPECT_EQ(log.find("Destroying a"), std::string::npos) << failure.failing << "\n" << log;
    }
}

// Reading the source off device 0 is the first clEnqueueReadBuffer of the child, so it fails.
// Neither a kernel call on device 1 nor a copy may then touch either object.
TYPED_TEST(UltraNaiveSchedulerTest, AFailedHandOverFeedsNothingOnTheOtherDevice) {
    // The source on the first device, the destination on the second; reading the source off
    // its device fails, in a kernel call on the second device and in a copy.
    struct hand_over_case {
        // Names the request in the failure messages.
        const char* name;
        // Issues the request from the source to the destination and returns its error text, or ""
        // when it succeeded.
        std::function<std::string(scheduler_scene&, const std::shared_ptr<library_memory>&,
                                  const std::shared_ptr<library_memory>&)>
            request;
    };
    // The same hand-over, once as a kernel that needs both objects on device 1 and once as a
    // scheduler copy of all 4 elements.
    const hand_over_case cases[] = {
        {"kernel call",
         [](scheduler_scene& scene, const auto& from, const auto& to) {
             return scene.call(1, "copy", {from, to});
         }},
        {"copy",
         [](scheduler_scene& scene, const auto& from, const auto& to) {
             return scene.run(logical_ir::copy_talvo_to_talvo::create(from, to, 0, 0, 4));
         }},
    };
    // A fresh child for each case keeps the failing read the first one.
    for (const auto& c : cases) {
        const std::string log = in_scene<TypeParam>(
            [](layer_child& child) {
                // Fails only the first read buffer call, which is the read that takes the source
                // off device 0.
                child.config().fail_call("clEnqueueReadBuffer", 1, CL_OUT_OF_RESOURCES);
            },
            [&](child_checks& checks, scheduler_scene& scene) {
                const auto source = scene.allocate({1, 2, 3, 4});
                const auto destination = scene.allocate({7, 7, 7, 7});
                // Source {1,2,3,4} becomes {2,3,4,5} on device 0, and destination {7,7,7,7}
                // becomes {8,8,8,8} on device 1.
                checks.expect(scene.call(0, "add_one", {source}).empty() &&
                                  scene.call(1, "add_one", {destination}).empty(),
                              "both placed");
                // The message is the one the request reports when the read fails with
                // CL_OUT_OF_RESOURCES.
                checks.expect(c.request(scene, source, destination) ==
                                  "Failed to allocate resources on the device.",
                              std::string(c.name) + " reports the refused read");
                // These read-backs come after the failed read, so they succeed, and they show that
                // neither object lost its data.
                checks.expect(scene.read(destination) == elements{8, 8, 8, 8},
                              std::string(c.name) + " leaves the destination as it was");
                checks.expect(scene.read(source) == elements{2, 3, 4, 5},
                              std::string(c.name) + " leaves the source as it was");
                for (const auto& freed : {source, destination})
                    checks.expect(scene.run(logical_ir::free_memory::create(freed)).empty(),
                                  "freed");
            });
        EXPECT_EQ(log.find("Destroying a"), std::string::npos) << c.name << "\n" << log;
    }
}

// A copy within one object whose ranges overlap must act as if the source range were copied to a
// temporary first, both in host memory and on a device.
TYPED_TEST(UltraNaiveSchedulerTest, AnOverlappingCopyGivesOneResultWhereverTheDataIs) {
    in_scene<TypeParam>(as_is, [](child_checks& checks, scheduler_scene& scene) {
        // The first pass keeps the data in host memory. The second moves it to device 0 with
        // add_one, which raises every element by one.
        for (const bool on_device : {false, true}) {
            const std::string where = on_device ? "on a device" : "in host memory";
            const auto memory = scene.allocate({1, 2, 3, 4, 5});
            if (on_device)
                checks.expect(scene.call(0, "add_one", {memory}).empty(), "moved");
            // The value of the first element after the optional add_one: 1 in host memory, 2 on
            // the device.
            const std::uint32_t first = on_device ? 2 : 1;
            // Copies 4 of the 5 elements from offset from to offset to within the same object.
            const auto copy = [&](std::uint64_t from, std::uint64_t to) {
                return scene.run(
                    logical_ir::copy_talvo_to_talvo::create(memory, memory, from, to, 4));
            };
            // Forwards from {1,2,3,4,5}: slots 1 to 4 get the old 1,2,3,4, giving {1,1,2,3,4}. A
            // naive forward loop would give {1,1,1,1,1}.
            checks.expect(copy(0, 1).empty(), "a copy forwards " + where);
            checks.expect(
                scene.read(memory) == elements{first, first, first + 1, first + 2, first + 3},
                "forwards as through a temporary " + where);
            // Backwards from {1,1,2,3,4}: slots 0 to 3 get the old slots 1 to 4, giving
            // {1,2,3,4,4}.
            checks.expect(copy(1, 0).empty(), "a copy backwards " + where);
            checks.expect(
                scene.read(memory) == elements{first, first + 1, first + 2, first + 3, first + 3},
                "backwards as through a temporary " + where);
            checks.expect(scene.run(logical_ir::free_memory::create(memory)).empty(), "freed");
        }
    });
}

// Both devices report big-endian, yet data a kernel moves or writes must read back in host order.
TYPED_TEST(UltraNaiveSchedulerTest, DataOnABigEndianDeviceReadsBackInHostOrder) {
    in_scene<TypeParam>(
        [](layer_child& child) {
            // The layer answers CL_FALSE to every CL_DEVICE_ENDIAN_LITTLE query, so both devices
            // report big-endian.
            child.config().answer_value("clGetDeviceInfo", CL_DEVICE_ENDIAN_LITTLE,
                                        cl_bool{CL_FALSE});
        },
        [](child_checks& checks, scheduler_scene& scene) {
            // Both objects start in host memory, and the copy kernel moves them onto device 1.
            const auto from = scene.allocate({1, 2, 3});
            const auto to = scene.allocate({0, 0, 0});
            checks.expect(scene.call(1, "copy", {from, to}).empty(), "the copy kernel");
            checks.expect(scene.read(to) == elements{1, 2, 3}, "read in host order");

            // Written in the device's order, copied to the host-resident object converted.
            const elements written{7, 8, 9};
            // The scene does not check the result of this write. The checks below depend on it
            // landing in from on the device.
            scene.run(logical_ir::copy_user_to_talvo::create(from, 0, 3, written.data()));
            // A fresh allocation stays in host memory, so the next copy crosses from big-endian
            // device data to host order.
            const auto on_host = scene.allocate({0, 0, 0});
            checks.expect(
                scene.run(logical_ir::copy_talvo_to_talvo::create(from, on_host, 0, 0, 3)).empty(),
                "a copy between byte orders");
            checks.expect(scene.read(on_host) == elements{7, 8, 9}, "converted on the way");
        });
}

// A fill must write its pattern in whatever byte order the object's data is held in at that
// moment.
TYPED_TEST(UltraNaiveSchedulerTest, AFillLandsInTheByteOrderTheDataIsHeldIn) {
    // Big-endian devices, and the first copy onto a device fails: that move leaves its data in
    // host memory, converted to big-endian already.
    in_scene<TypeParam>(
        [](layer_child& child) {
            // Both devices report big-endian, and the first write buffer call fails.
            child.config()
                .answer_value("clGetDeviceInfo", CL_DEVICE_ENDIAN_LITTLE, cl_bool{CL_FALSE})
                .fail_call("clEnqueueWriteBuffer", 1, CL_OUT_OF_RESOURCES);
        },
        [](child_checks& checks, scheduler_scene& scene) {
            // This is the first move onto a device, so the write fails, and held stays in host
            // memory held in big-endian order.
            const auto held = scene.allocate({0, 0, 0});
            checks.expect(!scene.call(1, "add_one", {held}).empty(), "the failed move");
            // The copy kernel moves resident, along with a throwaway source, onto device 1.
            const auto resident = scene.allocate({0, 0, 0});
            checks.expect(scene.call(1, "copy", {scene.allocate({0, 0, 0}), resident}).empty(),
                          "on the device");
            // All four bytes differ, so a pattern written in the wrong byte order reads back as
            // another number.
            const std::uint32_t value = 0x01020304;
            for (const auto& [memory, where] :
                 {std::pair{held, "in host memory"}, std::pair{resident, "on the device"}}) {
                // Fills 2 elements starting at element 1 with the 4-byte pattern, which leaves
                // element 0 at 0.
                checks.expect(scene.run(logical_ir::fill::create(memory, &value, 1, 2)).empty(),
                              std::string("the fill ") + where);
                checks.expect(scene.read(memory) == elements{0, value, value},
                              std::string("the value reads back ") + where);
            }
        });
}

// A request that dispatch refuses must leave the scheduler's records as they were, so the same
// request is refused the same way and the data stays usable elsewhere.
TYPED_TEST(UltraNaiveSchedulerTest, AGraphDispatchRefusesChangesNoRecord) {
    in_scene<TypeParam>(as_is, [](child_checks& checks, scheduler_scene& scene) {
        // Another device object over the second device, shut down once data was moved to it:
        // dispatch refuses every graph with a step on it.
        const auto [closed, program] =
            scheduler_scene::ready<TypeParam>(TypeParam::all_devices().back());
        // The kernel comes from the extra object's program, which is not among scene.devices.
        const auto add_one = program->get_kernel("add_one");
        const auto held = scene.allocate({5, 6});
        // This launch places held on the extra object's device, which is then shut down.
        checks.expect(scene.launch(add_one, {held}).empty(), "moved to that device");
        closed->shutdown();
        const std::string refused = "Cannot submit work to a dispatcher that has been shutdown.";

        // Getting the refusal again, and not another error, shows the first refused free left the
        // record in place.
        for (const std::string attempt : {"a free", "the same free again"})
            checks.expect(message_of([&] {
                              scene.scheduler->submit(logical_ir::free_memory::create(held));
                          }) == refused,
                          attempt + " of the data there");

        // A scheduler whose only device is the closed object, so an allocation has to dispatch to
        // it.
        ultra_naive_scheduler on_closed(
            [device = closed] { return ultra_naive_scheduler::device_list{device}; });
        // This object is never allocated, because both attempts below are refused.
        const auto never = std::make_shared<library_memory>(uint32_type, 4, "never");
        for (const std::string attempt : {"an allocation", "the same allocation again"})
            checks.expect(message_of([&] {
                              on_closed.submit(logical_ir::allocate_memory::create(never));
                          }) == refused,
                          attempt + " with host steps there");

        // A fresh object in host memory, which the add_one launch would have to move to the closed
        // device.
        const auto on_host = scene.allocate({1, 2, 3});
        checks.expect(message_of([&] { scene.launch(add_one, {on_host}); }) == refused,
                      "a call that would move data there");
        // The refused call left the data in host memory, unchanged.
        checks.expect(scene.read(on_host) == elements{1, 2, 3}, "the data is still in host memory");
        // Device 0 still works, so the record still points at host memory.
        checks.expect(
            scene.call(0, "add_one", {on_host}).empty() && scene.read(on_host) == elements{2, 3, 4},
            "and moves from there to another device");
    });
}

// An allocation that fails while it runs must record nothing: nothing to free, and nothing in the
// way of a second allocation.
TYPED_TEST(UltraNaiveSchedulerTest, AFailedAllocationLeavesNoRecord) {
    in_scene<TypeParam>(as_is, [](child_checks& checks, scheduler_scene& scene) {
        // No element size for this type: the host step fails when it runs.
        const auto memory = std::make_shared<library_memory>(9999, 4, "m");
        const auto allocation = logical_ir::allocate_memory::create(memory);
        // The error comes back through the request's error, not as a throw from submit.
        checks.expect(!scene.run(allocation).empty(), "the allocation fails while it runs");
        // The free throws, because the failed allocation added no entry to the tracking table.
        checks.expect(message_of([&] {
                          scene.scheduler->submit(logical_ir::free_memory::create(memory));
                      }) == "Could not find the last memory state in the tracking table.",
                      "nothing to free");
        // Only the submit matters here: message_of gives "no exception" when nothing was thrown,
        // and the second allocation's own error is not checked.
        checks.expect(message_of([&] {
                          scene.scheduler->submit(logical_ir::allocate_memory::create(memory));
                      }) == "no exception",
                      "allocating it again is no double allocation");
    });
}

}  // namespace
}  // namespace norvel::talvo::library
