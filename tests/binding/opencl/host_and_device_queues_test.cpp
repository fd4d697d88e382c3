// The OpenCL 2.x host and device queues through the test layer: the property lists their
// factories send, what the queues report back, markers and barriers, and the queue of an
// event. On-device queues are the layer's inert handles; nothing is enqueued into them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "launch_fixture.h"
#include "opencl/generic/queue_factories_2x_impl.h"

namespace generic = norvel::quarn::generic;
namespace test = norvel::test;

namespace {

struct property_list_case {
    const char* name;
    std::uint64_t properties;
    std::optional<unsigned int> size;
    std::vector<std::uint64_t> expected;
};

// Each expected list is key and value pairs closed by a 0. The pair led by 0x1094 appears only
// when a size is given, so a size of 0 still adds it. The device flags follow the arguments:
// device_queue_properties(false, false) is 0x5, profiling adds 0x2 (0x7), being the default adds
// 0x8 (0xD), and both give 0xF.
TEST(QueuePropertyLists, FollowTheFactoryAndItsFlags) {
    const property_list_case cases[] = {
        {"host, plain", 0x0, std::nullopt, {0x1093, 0x0, 0}},
        {"host, out of order and profiling", 0x3, std::nullopt, {0x1093, 0x3, 0}},
        {"default device, size 65536",
         generic::detail::device_queue_properties(true, false),
         65536u,
         {0x1093, 0xD, 0x1094, 65536, 0}},
        {"default device, profiling",
         generic::detail::device_queue_properties(true, true),
         std::nullopt,
         {0x1093, 0xF, 0}},
        {"device, profiling, size 0",
         generic::detail::device_queue_properties(false, true),
         0u,
         {0x1093, 0x7, 0x1094, 0, 0}},
        {"device",
         generic::detail::device_queue_properties(false, false),
         std::nullopt,
         {0x1093, 0x5, 0}},
        {"device, largest size",
         generic::detail::device_queue_properties(false, false),
         4294967295u,
         {0x1093, 0x5, 0x1094, 0xFFFFFFFF, 0}},
    };
    // The row's name goes into the failure message, so a failing row can be told from the others.
    for (const property_list_case& c : cases) {
        EXPECT_EQ(generic::detail::queue_property_list(c.properties, c.size), c.expected) << c.name;
    }
}

template <typename Version>
class HostAndDeviceQueues : public ::testing::Test {};
TYPED_TEST_SUITE(HostAndDeviceQueues, test::queue_2x_versions, test::version_names);

TYPED_TEST(HostAndDeviceQueues, HostQueuesReportTheirSettingsAndOwnTheirEvents) {
    using scene = test::launch_scene<TypeParam>;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        // One queue is made with both flags off and one with both on, so each flag is seen in both
        // states.
        auto plain = p.in.create_host_command_queue(p.on, false, false);
        auto both = p.in.create_host_command_queue(p.on, true, true);
        checks.expect(!plain.profiling_enabled() && !plain.out_of_order_execution_enabled(),
                      "a plain queue neither profiles nor runs out of order");
        checks.expect(both.profiling_enabled() && both.out_of_order_execution_enabled(),
                      "the flags reach the queue");
        checks.expect(plain.get_context() == p.in && plain.get_device() == p.on,
                      "the queue names its context and device");

        // The marker waits on nothing and the barrier waits on the marker's raw handle. finish
        // lets both complete before their events are asked for their queue.
        auto marker = plain.enqueue_marker(0, nullptr);
        _qv_cl_event* const after_marker[] = {generic::raw::get_raw_handle(marker)};
        auto barrier = plain.barrier(1, after_marker);
        plain.finish();
        checks.expect(marker.get_command_queue() == plain && barrier.has_associated_command_queue(),
                      "a marker's event names its host queue");

        // A user event comes from the context, not a queue, so asking for its queue raises
        // logic_error with the exact text checked below.
        auto promise = p.in.create_user_event();
        auto user = promise.get_event();
        checks.expect(!user.has_associated_command_queue(), "a user event has no queue");
        checks.expect_throw<std::logic_error>(
            "the queue of a user event", [&] { (void)user.get_command_queue(); },
            "Obtained a NULL command-queue. You must check that there is an associated "
            "command-queue before you call event::get_command_queue()");
        // The user event is marked complete before the scene ends.
        promise.set_status_success();
    });
}

TYPED_TEST(HostAndDeviceQueues, DeviceQueuesReportTheirSizeAndWhetherTheyAreTheDefault) {
    using scene = test::launch_scene<TypeParam>;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        // A default queue of 65536 bytes without profiling, which is the first property list case
        // of the table above.
        auto sized = p.in.create_default_device_command_queue(p.on, false, 65536);
        checks.expect(sized.is_default() && !sized.profiling_enabled(),
                      "a default queue without profiling");
        checks.expect(sized.device_queue_size() == 65536, "the default queue reports its size");
        checks.expect(sized.get_context() == p.in, "the queue names its context");

        // No size is given here, so the queue reports 0.
        auto other = p.in.create_device_command_queue(p.on, true);
        checks.expect(
            !other.is_default() && other.profiling_enabled() && other.device_queue_size() == 0,
            "a queue that is not the default, profiling, of no size given");
        // 4294967295 is the largest unsigned 32-bit value, so a size cut to fewer bits would not
        // compare equal.
        auto largest = p.in.create_device_command_queue(p.on, false, 4294967295u);
        checks.expect(largest.device_queue_size() == 4294967295u, "the largest size arrives whole");

        // Only versions whose index is 4 or more are checked for the getter and setter of the
        // device's default queue.
        if constexpr (TypeParam::index >= 4) {
            checks.expect(other.get_default_device_command_queue() == sized,
                          "the device's default is the queue made as the default");
            // After other is set as the default, asking any queue of the device for the default,
            // sized included, gives other.
            p.in.set_default_device_command_queue(p.on, other);
            checks.expect(sized.get_default_device_command_queue() == other,
                          "a queue set as the default becomes it");
        }
        // Three queues were made above (sized, other and largest), each with a single creation
        // call.
        checks.expect(test::count_calls(p.call_log, "clCreateCommandQueueWithProperties") == 3,
                      "one creation call each");
    });
}

}  // namespace
