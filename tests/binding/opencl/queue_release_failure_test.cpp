// A queue, an event or a user-event promise whose release OpenCL refuses (injected by the
// test layer on PoCL presented as OpenCL 1.2): its destructor writes its class's one error
// line to the binding's log and returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "queue_fixture.h"

namespace test = norvel::test;

namespace {

using version = test::opencl_1_2_version;
using scene = test::scene<version>;
using context_type = scene::context;
using device_type = scene::device;

// One row per class: the release function to fail, the exact log line expected, and a body that
// makes an object of that class and lets it go.
struct release_case {
    const char* name;
    const char* failing_release;
    const char* line;
    std::function<void(const device_type&, context_type&)> make_and_destroy;
};

class QueueReleaseFailure : public ::testing::TestWithParam<release_case> {};

TEST_P(QueueReleaseFailure, TheDestructorLogsItsClassesLineAndReturns) {
    const release_case& c = GetParam();
    test::layer_child child;
    child.set("QUARN_LOG_LEVEL", "error").set("QUARN_LOG_TARGET", "file");
    // Every device is presented at the version's level, and the first call of the release function
    // returns -36.
    child.config().present_all(version::presented).fail_call(c.failing_release, 1, -36);
    const test::child_result result = child.run([&] {
        const auto devices = version::all_devices();
        // Exit code 2 marks a wrong device count and keeps it apart from the 0 the destructor path
        // must reach.
        if (devices.size() != 1) {
            return 2;
        }
        context_type context = test::context_api<version>::create({}, devices);
        c.make_and_destroy(devices.front(), context);
        return 0;
    });
    // An exit status of 0 needs make_and_destroy to return, so the failing destructor must not end
    // the child.
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string log = test::read_file(child.directory() + "/quarn.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(log.ends_with(std::string("] [quarn] [error] ") + c.line + "\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, QueueReleaseFailure,
    ::testing::Values(release_case{"CommandQueue", "clReleaseCommandQueue",
                                   "Exception caught in command_queue::~command_queue().",
                                   [](const device_type& device, context_type& context) {
                                       // The queue is a discarded temporary, so its destructor
                                       // runs as soon as the statement ends.
                                       context.create_command_queue(device, false, false);
                                   }},
                      release_case{
                          "Event", "clReleaseEvent", "Exception caught in event::~event().",
                          [](const device_type& device, context_type& context) {
                              auto queue = context.create_command_queue(device, false, false);
                              // The marker's event is a discarded temporary, and its destructor
                              // meets the failing clReleaseEvent.
                              queue.enqueue_marker(0, nullptr);
                              queue.finish();
                          }},
                      release_case{"EventPromise", "clReleaseEvent",
                                   "Exception caught in event_promise::~event_promise().",
                                   [](const device_type&, context_type& context) {
                                       // The status is set before the temporary promise is
                                       // destroyed at the end of the statement.
                                       context.create_user_event().set_status_success();
                                   }}),
    [](const ::testing::TestParamInfo<release_case>& info) {
        // The case name becomes the test's suffix, for example
        // Classes/QueueReleaseFailure.TheDestructorLogsItsClassesLineAndReturns/Event.
        return std::string(info.param.name);
    });

}  // namespace
