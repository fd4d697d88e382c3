// Events of commands on PoCL through the test layer: profiling time stamps (each read through
// its own query in every version), the status and error of an OpenCL 1.x command, and
// callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "opencl/generic/buffer_commands.h"
#include "queue_fixture.h"

namespace quarn = norvel::quarn;
namespace common = norvel::quarn::common;
namespace generic = norvel::quarn::generic;
namespace test = norvel::test;

namespace {

template <typename Version>
class Event : public ::testing::Test {};
TYPED_TEST_SUITE(Event, test::queue_versions, test::version_names);

// Writes 64 bytes on a new queue (a host queue from OpenCL 2.0 on) and returns the write's
// event once the queue finished.
template <typename Version, typename Device, typename Context>
auto finished_write(const Device& device, Context& context, bool profiling) {
    using traits = typename test::scene<Version>::traits;
    // The immediately invoked lambda picks the queue call at compile time, so only one of the two
    // branches has to compile for a given Version. Indices up to 2 use create_command_queue, and
    // higher indices use create_host_command_queue.
    auto queue = [&] {
        if constexpr (Version::index <= 2) {
            return context.create_command_queue(device, false, profiling);
        } else {
            return context.create_host_command_queue(device, false, profiling);
        }
    }();
    // The buffer's size of 64 matches both the byte vector and the write's size argument, so the
    // write covers the whole buffer from offset 0.
    auto buffer = context.create_buffer(test::read_write_memory, 64, nullptr);
    // The write is enqueued with false where OpenCL's blocking flag sits, so these bytes have to
    // stay alive until finish() returns below.
    const std::vector<unsigned char> bytes(64, 1);
    auto written =
        queue.enqueue_command(generic::write_buffer<traits>(buffer, false, 0, 64, bytes.data()));
    // finish() makes the returned event already complete, so callers can read its status and
    // profiling stamps without waiting on it.
    queue.finish();
    // Only the event leaves this function; the queue, the buffer and the bytes go out of scope
    // here.
    return written;
}

// Each queue version writes twice: first on a profiling queue, whose stamps must be ordered, and
// then on a plain queue, whose stamp query must throw.
TYPED_TEST(Event, ProfilingTimeStampsAreOrderedOnAProfilingQueueOnly) {
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        const auto profiled = finished_write<TypeParam>(device, context, true);
        const std::uint64_t queued = profiled.profile_command_queued();
        const std::uint64_t submitted = profiled.profile_command_submit();
        const std::uint64_t started = profiled.profile_command_start();
        const std::uint64_t ended = profiled.profile_command_end();
        // The comparisons use <= because a short command can get equal stamps at neighbouring
        // stages.
        checks.expect(queued <= submitted && submitted <= started && started <= ended,
                      "queued, submitted, started and ended follow each other");

        const auto plain = finished_write<TypeParam>(device, context, false);
        // A plain queue must make the stamp query raise profiling_info_not_available rather than
        // return some number.
        checks.expect_throw<common::profiling_info_not_available>(
            "a time stamp of a plain queue", [&] { plain.profile_command_start(); });
    });
}

// This suite runs over test::all_versions rather than the queue_versions that Event uses.
template <typename Version>
class EventTimeStamps : public ::testing::Test {};
TYPED_TEST_SUITE(EventTimeStamps, test::all_versions, test::version_names);

// The layer answers each profiling query (CL_PROFILING_COMMAND_QUEUED 0x1280 to _COMPLETE
// 0x1284) with its own number, so a time stamp read through another query shows.
TYPED_TEST(EventTimeStamps, EachIsReadThroughItsOwnQuery) {
    // The second lambda configures the layer before the child runs the checks in the first.
    test::scene<TypeParam>::run(
        [](test::child_checks& checks, const auto& device, auto& context) {
            // Profiling is off here because the layer answers the profiling queries itself.
            const auto written = finished_write<TypeParam>(device, context, false);
            std::vector<std::uint64_t> stamps{
                written.profile_command_queued(), written.profile_command_submit(),
                written.profile_command_start(), written.profile_command_end()};
            // Since the layer answers each query with its own code, the expected stamps are the
            // codes themselves. A getter that asks the wrong query puts a different code into its
            // slot of stamps.
            std::vector<std::uint64_t> queries{0x1280, 0x1281, 0x1282, 0x1283};
            // Only indices 3 and up read the completion stamp. At index 2, for example, both
            // vectors stay at four entries and 0x1284 is never asked.
            if constexpr (TypeParam::index >= 3) {
                stamps.push_back(written.profile_command_complete());
                queries.push_back(0x1284);
            }
            // Comparing whole vectors checks the order and the count of the stamps as well as
            // their values.
            checks.expect(stamps == queries,
                          "queued, submitted, started, ended (and completed) in turn");
        },
        [](test::layer_child& child) {
            // All five queries are answered in every version, including those where the completion
            // stamp is never read.
            for (const std::uint64_t query : {0x1280, 0x1281, 0x1282, 0x1283, 0x1284}) {
                // The query is narrowed to 32 bits as the key, while the answer keeps the full
                // 64-bit value.
                child.config().answer_value("clGetEventProfilingInfo",
                                            static_cast<std::uint32_t>(query), query);
            }
        });
}

TYPED_TEST(Event, ReportsAFinishedCommand) {
    test::scene<TypeParam>::run([](test::child_checks& checks, const auto& device, auto& context) {
        const auto written = finished_write<TypeParam>(device, context, false);
        // An execution status of 0 is OpenCL's complete status.
        checks.expect(written.execution_status() == 0, "complete");
        checks.expect(written.error_code() == common::error_code::success, "no error");
        // check() is called bare here, so for a successful command it must return without
        // throwing.
        written.check();
        checks.expect(written.get_command_type() == 0x11F4, "a buffer write");  // CL_COMMAND_...
        // The reference count is read through the raw interface, and any value of at least 1
        // passes.
        checks.expect(norvel::quarn::generic::raw::refcount(written) >= 1, "counted");
    });
}

// The layer makes every event report CL_OUT_OF_RESOURCES.
TYPED_TEST(Event, ReportsTheErrorThatEndedACommand) {
    // The layer is set to report -5 for every event; the first lambda then expects -1 as the
    // status and out_of_resources as the error.
    test::scene<TypeParam>::run(
        [](test::child_checks& checks, const auto& device, auto& context) {
            const auto written = finished_write<TypeParam>(device, context, false);
            checks.expect(written.execution_status() == -1, "a failed command's status is -1");
            checks.expect(written.error_code() == common::error_code::out_of_resources,
                          "its error is kept");
            // check() turns the kept error into the matching exception type.
            checks.expect_throw<common::out_of_resources>("check", [&] { written.check(); });
        },
        [](test::layer_child& child) { child.config().event_status(-5); });
}

// This test is fixed to 1.1 because the callback interface it uses comes from the opencl_1_1
// namespace.
TEST(EventCallback, RunsWhenTheCommandCompletes) {
    using version = test::opencl_1_1_version;
    test::scene<version>::run([](test::child_checks& checks, const auto& device, auto& context) {
        // Because completions is static, the lambda below can use it without capturing anything,
        // which keeps the lambda convertible to a plain function pointer.
        static std::atomic<int> completions{0};
        // The callback is registered after finish(), on a command that is already complete, so the
        // test relies on it still being invoked.
        auto written = finished_write<version>(device, context, false);
        written.set_callback(
            quarn::opencl_1_1::commmand_exec_callback_type::complete,
            [](_qv_cl_event*, int status, void* data) {
                // The callback counts only a call that carries status 0 together with the user
                // data passed below.
                if (status == 0 && data == &completions) {
                    completions.fetch_add(1);
                }
            },
            &completions);
        // Polling runs up to 500 times 10 ms, about 5 seconds, because the callback may arrive on
        // another thread.
        for (int wait = 0; wait < 500 && completions.load() == 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Expecting exactly 1 catches both a callback that never ran and one that ran twice.
        checks.expect(completions.load() == 1, "the callback ran once with its user data");
    });
}

}  // namespace
