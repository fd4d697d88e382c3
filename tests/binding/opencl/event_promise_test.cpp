// User events (OpenCL 1.1 on) on PoCL through the test layer: the status the host sets reaches
// the event and the commands waiting on it, a status is set once, and a promise given up
// without one fails its waiters instead of leaving them blocked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "opencl/generic/buffer_commands.h"
#include "opencl/generic/raw.h"
#include "queue_fixture.h"

namespace common = norvel::quarn::common;
namespace generic = norvel::quarn::generic;
namespace test = norvel::test;

namespace {

template <typename Version>
class EventPromise : public ::testing::Test {};
// Typed over test::user_event_versions, the versions with user events.
TYPED_TEST_SUITE(EventPromise, test::user_event_versions, test::version_names);

TYPED_TEST(EventPromise, SetsItsEventsStatusOnce) {
    // The scene runs the lambda in a child with its checks, a device and a context; only the
    // context is needed here.
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto&, auto& context) {
        auto kept = context.create_user_event();
        const auto event = kept.get_event();
        // Each get_event call returns a new object, yet both compare equal because they hold the
        // same user event.
        const auto again = kept.get_event();
        checks.expect(event == again, "every event of a promise is its user event");
        checks.expect(event.get_command_type() == 0x1204, "a user event");  // CL_COMMAND_USER
        checks.expect(event.execution_status() == 2, "submitted until a status is set");
        kept.set_status_success();
        checks.expect(event.execution_status() == 0, "complete once set");
        // Setting a status a second time, even the same success, raises invalid_operation.
        checks.expect_throw<common::invalid_operation>("a second status",
                                                       [&] { kept.set_status_success(); });

        auto broken = context.create_user_event();
        const auto failed = broken.get_event();
        // The failure's error code is kept on the event: error_code() returns it and check()
        // raises the matching exception type.
        broken.set_status_failure(common::error_code::out_of_resources);
        checks.expect(failed.execution_status() == -1, "failed");
        checks.expect(failed.error_code() == common::error_code::out_of_resources, "its error");
        checks.expect_throw<common::out_of_resources>("check", [&] { failed.check(); });
        checks.expect_throw<common::invalid_operation>("a second status", [&] {
            broken.set_status_failure(common::error_code::out_of_resources);
        });

        auto moved = context.create_user_event();
        auto target = std::move(moved);
        // Moving leaves the source with a null raw handle, and only target still owns the user
        // event, so its status is set through target.
        checks.expect(generic::raw::get_raw_handle(moved) == nullptr, "moving empties");
        target.set_status_success();
    });
}

template <typename Version>
class UserEventOnQueue : public ::testing::Test {};
// Typed over test::rect_versions.
TYPED_TEST_SUITE(UserEventOnQueue, test::rect_versions, test::version_names);

TYPED_TEST(UserEventOnQueue, FailureReachesTheCommandsWaitingOnIt) {
    using traits = typename test::scene<TypeParam>::traits;
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        auto queue = context.create_command_queue(device, false, false);
        auto buffer = context.create_buffer(test::read_write_memory, 64, nullptr);
        const std::vector<unsigned char> bytes(64, 1);
        auto promise = context.create_user_event();
        const auto user_event = promise.get_event();
        checks.expect(!user_event.has_associated_command_queue(), "a user event has no queue");
        checks.expect_throw<std::logic_error>("the queue of a user event",
                                              [&] { user_event.get_command_queue(); });

        // A wait list of one raw event: enqueue_command receives the count 1 and this array, so
        // the write cannot start before the user event has a status.
        _qv_cl_event* const wait_list[] = {generic::raw::get_raw_handle(user_event)};
        const auto written = queue.enqueue_command(
            generic::write_buffer<traits>(buffer, false, 0, 64, bytes.data()), 1, wait_list);
        queue.flush();
        // Any positive execution status means the write has not completed; flush submits it first.
        checks.expect(written.execution_status() > 0, "the write waits");
        promise.set_status_failure(common::error_code::out_of_resources);
        // finish returns once the failed user event has ended the write waiting on it.
        queue.finish();
        // Which error a command waiting on a failed event ends with is OpenCL's choice (PoCL
        // gives -1); check() raises the exception of that error.
        checks.expect(written.execution_status() == -1, "the waiting write failed");
        const common::error_code error = written.error_code();
        checks.expect(static_cast<int>(error) < 0, "with an error");
        // If check() returns without raising, expect(false) records the failure; catching the
        // common opencl_error base accepts whichever error the write ended with.
        try {
            written.check();
            checks.expect(false, "check() raises the waiting write's error");
        } catch (const common::opencl_error& raised) {
            checks.expect(raised.code() == error, "check() raises the waiting write's error");
        }
    });
}

// Without its mend the finish below never returns; the alarm ends such a child.
TYPED_TEST(UserEventOnQueue, AnAbandonedPromiseFailsItsWaiters) {
    using traits = typename test::scene<TypeParam>::traits;
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        // SIGALRM's default action ends the child after 20 seconds, so a finish that never returns
        // fails the test instead of hanging it.
        alarm(20);
        auto queue = context.create_command_queue(device, false, false);
        auto buffer = context.create_buffer(test::read_write_memory, 64, nullptr);
        const std::vector<unsigned char> bytes(64, 1);
        auto promise = context.create_user_event();
        const auto user_event = promise.get_event();
        _qv_cl_event* const wait_list[] = {generic::raw::get_raw_handle(user_event)};
        const auto written = queue.enqueue_command(
            generic::write_buffer<traits>(buffer, false, 0, 64, bytes.data()), 1, wait_list);
        { const auto given_up = std::move(promise); }
        queue.finish();
        // Both read -1 only because the destroyed promise failed its user event, which then failed
        // the write waiting on it.
        checks.expect(user_event.execution_status() == -1, "the user event failed");
        checks.expect(written.execution_status() == -1, "so did the write waiting on it");
    });
}

}  // namespace
