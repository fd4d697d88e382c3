// Command queues of OpenCL 1.x on PoCL through the test layer: creation settings and queries,
// markers and barriers of each version, and OpenCL 1.0's wait for events and property
// setters, which the layer answers in PoCL's place.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "opencl/generic/raw.h"
#include "queue_fixture.h"

namespace quarn = norvel::quarn;
namespace generic = norvel::quarn::generic;
namespace test = norvel::test;

namespace {

// Event command types compared in the checks below.
constexpr std::uint32_t command_marker = 0x11FE;   // CL_COMMAND_MARKER
constexpr std::uint32_t command_barrier = 0x1205;  // CL_COMMAND_BARRIER

// Versions with index 0 or 1 place a marker with no arguments; later ones take a wait-list count
// and list, here empty.
template <typename Version, typename Queue>
auto place_marker(Queue& queue) {
    if constexpr (Version::index <= 1) {
        return queue.enqueue_marker();
    } else {
        return queue.enqueue_marker(0, nullptr);
    }
}

template <typename Version>
class CommandQueue : public ::testing::Test {};
TYPED_TEST_SUITE(CommandQueue, test::queue_versions, test::version_names);

// The queue is made once for each of the four combinations of the two settings, and each must
// report exactly what it was given.
TYPED_TEST(CommandQueue, ReportsItsSettingsContextDeviceAndEvents) {
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        struct setting {
            bool out_of_order;
            bool profiling;
        };
        for (const setting s : {setting{false, false}, setting{true, false}, setting{false, true},
                                setting{true, true}}) {
            const auto queue = context.create_command_queue(device, s.out_of_order, s.profiling);
            checks.expect(queue.out_of_order_execution_enabled() == s.out_of_order &&
                              queue.profiling_enabled() == s.profiling,
                          "a queue reports the settings it was made with");
        }
        auto queue = context.create_command_queue(device, false, false);
        checks.expect(queue.get_context() == context, "the queue's context is its maker");
        checks.expect(queue.get_device() == device, "the queue's device is the one given");

        // The helper picks the marker call for the version, so one check covers every version.
        const auto marker = place_marker<TypeParam>(queue);
        checks.expect(marker.get_command_queue() == queue, "an event knows its queue");
        // Only checked from index 1 on; index 0 checks just the event's queue.
        if constexpr (TypeParam::index >= 1) {
            checks.expect(marker.has_associated_command_queue(), "a marker's event has a queue");
            checks.expect(marker.get_context() == context, "an event knows its context");
        }
    });
}

TYPED_TEST(CommandQueue, PlacesMarkersAndBarriers) {
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        auto queue = context.create_command_queue(device, false, false);
        // In the older form the barrier returns no event, so completion is checked on the marker.
        // Later versions give the barrier a wait list holding the marker and check the barrier's
        // own event.
        if constexpr (TypeParam::index <= 1) {
            const auto marker = queue.enqueue_marker();
            queue.barrier();
            queue.flush();
            queue.finish();
            checks.expect(marker.get_command_type() == command_marker, "a marker's event");
            // After finish every queued command has run, so status 0 here means complete.
            checks.expect(marker.execution_status() == 0, "the marker is complete");
        } else {
            const auto marker = queue.enqueue_marker(0, nullptr);
            _qv_cl_event* const after_marker[] = {generic::raw::get_raw_handle(marker)};
            const auto barrier = queue.barrier(1, after_marker);
            queue.flush();
            queue.finish();
            checks.expect(marker.get_command_type() == command_marker, "a marker's event");
            checks.expect(barrier.get_command_type() == command_barrier, "a barrier's event");
            checks.expect(barrier.execution_status() == 0, "the barrier is complete");
        }
    });
}

// Neither call reaches PoCL, which cannot run them: the layer answers both.
TEST(OpenCL10Queue, WaitsForEventsAndTurnsPropertiesOn) {
    using version = test::opencl_1_0_version;
    // The marker's event is the single entry waited for; finish then drains the queue before the
    // property checks.
    test::scene<version>::run([](test::child_checks& checks, const auto& device, auto& context) {
        auto queue = context.create_command_queue(device, false, false);
        const auto marker = queue.enqueue_marker();
        _qv_cl_event* const wait_list[] = {generic::raw::get_raw_handle(marker)};
        queue.enqueue_wait_for_events(1, wait_list);
        queue.finish();
        checks.expect(!queue.profiling_enabled() && !queue.out_of_order_execution_enabled(),
                      "a plain queue");
        // Each setter turns on its own property and leaves the other as it was, as the checks
        // after each call show.
        queue.enable_profiling();
        checks.expect(queue.profiling_enabled() && !queue.out_of_order_execution_enabled(),
                      "profiling turned on");
        queue.enable_out_of_order_execution();
        checks.expect(queue.profiling_enabled() && queue.out_of_order_execution_enabled(),
                      "out-of-order execution turned on as well");
    });
}

}  // namespace
