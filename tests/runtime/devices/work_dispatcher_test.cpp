// The work dispatcher and its worker on PoCL through the test layer: graph order with one
// finish per run of OpenCL commands, failures that fail their command and everything behind
// it while the worker goes on, hand-overs between two devices and to oneself, and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dispatcher_scene.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using device_ir::device_command;
using device_ir::synchronization_acquire;
using device_ir::synchronization_release;
using norvel::test::child_checks;
using norvel::test::layer_child;

// The message the checks expect on a command when the layer answers with the failing status
// configured in these tests.
constexpr const char* out_of_resources = "Failed to allocate resources on the device.";
// The warning expected in the log when shutdown finds work still queued; the idle test checks that
// it is absent.
constexpr const char* work_remains = "About to shutdown work dispatcher thread, but work remains.";

// Counts the entries in calls.log that name function; the whole file is read on every call, so
// counts are cumulative since the child started logging.
std::size_t calls_of(const std::string& function) {
    std::size_t count = 0;
    for (const auto& call : norvel::test::read_call_log("calls.log"))
        count += call.function == function ? 1 : 0;
    return count;
}

// Adapter with the setup-hook signature that turns on the test layer's call log, which calls_of
// reads.
void log_calls(layer_child& child) {
    child.log_calls();
}

// Sends warnings and above to a file, so the text returned by run can be searched for
// work_remains.
void log_warnings(layer_child& child) {
    child.set("TALVO_LOG_LEVEL", "warn").set("TALVO_LOG_TARGET", "file");
}

template <typename Traits>
class WorkDispatcherVersionTest : public ::testing::Test {};

using dispatcher_versions = ::testing::Types<quarn::opencl_1_0::traits, quarn::opencl_1_1::traits,
                                             quarn::opencl_1_2::traits, quarn::opencl_2_0::traits>;
// The graph-order test runs once for each of the four OpenCL versions listed above.
TYPED_TEST_SUITE(WorkDispatcherVersionTest, dispatcher_versions);

TYPED_TEST(WorkDispatcherVersionTest, RunsHostStepsAndOpenCLCommandsInGraphOrder) {
    using scene_type = dispatcher_scene<TypeParam>;
    scene_type::run(
        [](child_checks& checks, scene_type& scene) {
            // The number paired with the device matches the number of commands this test builds on
            // the step: here five, namely two host steps and three writes.
            const request made({{scene.devices.front(), 5}});
            const auto& step = made.steps.front();
            int before_runs = 0;
            int between_runs = 0;
            // 99 marks a count that was never recorded, so a host step that did not run fails the
            // equality checks below.
            std::size_t writes_before = 99;
            std::size_t writes_between = 99;
            std::size_t finishes_between = 99;
            // counting_step increments before_runs and calls the lambda when the worker runs it,
            // here to record how many writes were enqueued at that moment.
            const auto before = counting_step(
                step, before_runs, [&] { writes_before = calls_of("clEnqueueWriteBuffer"); });
            const auto between = counting_step(step, between_runs, [&] {
                writes_between = calls_of("clEnqueueWriteBuffer");
                finishes_between = calls_of("clFinish");
            });
            // Finishes are counted from this baseline because earlier setup may already have
            // called clFinish.
            const std::size_t finishes_at_start = calls_of("clFinish");
            // The last write is kept so its queue can be inspected after the run.
            const auto last = scene.write(step);
            // The chain runs in order: host step, two writes, host step, one write.
            scene.devices.front()->submit_dag(
                chain({before, scene.write(step), scene.write(step), between, last}));
            made.wait();
            checks.expect(made.error().empty(), "the request succeeds: " + made.error());
            checks.expect(before_runs == 1 && between_runs == 1, "each host step runs once");
            checks.expect(writes_before == 0, "the first host step runs before any write");
            // When the second host step runs, both writes before it are enqueued and exactly one
            // clFinish has been added: consecutive writes form a run that is finished once before
            // the host step.
            checks.expect(writes_between == 2 && finishes_between == finishes_at_start + 1,
                          "the first run of two writes is finished once before the second step");
            checks.expect(calls_of("clEnqueueWriteBuffer") == 3, "three writes");
            // Two finishes in total: one for the run of two writes and one for the final write.
            checks.expect(calls_of("clFinish") == finishes_at_start + 2, "one finish per run");
            // The command ran on an in-order queue created without profiling.
            checks.expect(last->ran_on_a_plain_queue(), "one in-order queue without profiling");
            scene.shutdown();
        },
        log_calls);
}

using scene_1_2 = dispatcher_scene<quarn::opencl_1_2::traits>;

// Failures, hand-overs and shutdown on a 1.x command queue and a 2.x host command queue.
template <typename Traits>
class WorkDispatcherScenarioTest : public ::testing::Test {};

using scenario_versions = ::testing::Types<quarn::opencl_1_2::traits, quarn::opencl_2_0::traits>;
TYPED_TEST_SUITE(WorkDispatcherScenarioTest, scenario_versions);

TYPED_TEST(WorkDispatcherScenarioTest, AnEventErrorFailsItsCommandAndEverythingBehindIt) {
    using scene_type = dispatcher_scene<TypeParam>;
    // Each scenario below runs once on a 1.2 command queue and once on a 2.0 host command queue,
    // per scenario_versions.
    scene_type::run(
        [](child_checks& checks, scene_type& scene) {
            const auto& device = scene.devices.front();
            // Two steps on the same device: four commands on the first and one unrelated command
            // on the second.
            const request made({{device, 4}, {device, 1}});
            int behind_runs = 0;
            int apart_runs = 0;
            int cleanup_runs = 0;
            const auto first = scene.write(made.steps[0]);
            const auto second = scene.write(made.steps[0]);
            const auto behind = counting_step(made.steps[0], behind_runs);
            // Releases what the steps before it made: runs behind the failure too.
            const auto cleanup = device_ir::host_function_call::make_cleanup(
                made.steps[0], [&](std::shared_ptr<device_command>) { ++cleanup_runs; });
            // Not reachable from the failed writes: runs as usual.
            const auto apart = counting_step(made.steps[1], apart_runs);
            // The four commands are chained in order; apart is inserted with no edges, so nothing
            // from the failing chain reaches it.
            command_dag graph = chain({first, second, behind, cleanup});
            graph.insert_node(apart);
            device->submit_dag(std::move(graph));
            made.wait();
            // The layer's event status makes the first write fail, and that first error becomes
            // the request's error.
            checks.expect(made.error() == out_of_resources, "the first error reaches the request");
            checks.expect(message_of(second->get_error()) == out_of_resources &&
                              message_of(behind->get_error()) == out_of_resources,
                          "the commands behind the failed one fail with its error");
            // A host step behind the failure is not run; it only receives the failure.
            checks.expect(behind_runs == 0, "the host step behind it does not run");
            // The cleanup is still called once even behind the failure, but its command is marked
            // failed with the same error.
            checks.expect(cleanup_runs == 1 && message_of(cleanup->get_error()) == out_of_resources,
                          "the cleanup behind it runs, and fails with the error");
            // apart has no error and ran once, so the failure did not spread past the commands
            // reachable from it.
            checks.expect(apart_runs == 1 && apart->get_error() == nullptr,
                          "the unrelated host step runs");
            scene.shutdown();
        },
        [](layer_child& child) { child.config().event_status(-5); });
}

// Pairs the trace name with the layer function to fail once.
struct refusal_case {
    const char* name;
    const char* function;
};

TYPED_TEST(WorkDispatcherScenarioTest, ARefusedEnqueueOrFinishFailsItsCommandsAndTheNextGraphRuns) {
    using scene_type = dispatcher_scene<TypeParam>;
    const refusal_case cases[] = {
        {"refused write", "clEnqueueWriteBuffer"},
        {"failed finish", "clFinish"},
    };
    // Each case starts its own child through scene_type::run, so the one failure configured for it
    // cannot affect the other case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene_type::run(
            [](child_checks& checks, scene_type& scene) {
                const auto& device = scene.devices.front();
                // Two commands on the step: the write and the host step behind it.
                const request failing({{device, 2}});
                int behind_runs = 0;
                // With its clFinish refused by the layer the write may still be running; it is
                // reported failed only once it has ended, so its bytes may go with the failure.
                const auto write = scene.write(failing.steps[0]);
                // The failing write is chained before a counting step, which must not run.
                device->submit_dag(chain({write, counting_step(failing.steps[0], behind_runs)}));
                failing.wait();
                checks.expect(failing.error() == out_of_resources, "the write fails");
                checks.expect(behind_runs == 0, "the host step behind it does not run");
                // A new graph on the same device must succeed, showing the worker keeps running
                // after a failure.
                const request next({{device, 1}});
                device->submit_dag(chain({scene.write(next.steps[0])}));
                next.wait();
                checks.expect(next.error().empty(), "the next graph runs: " + next.error());
                scene.shutdown();
            },
            [&c](layer_child& child) { child.config().fail_call(c.function, 1, -5); });
    }
}

// When several graphs are waiting, the worker takes the most recently submitted one first.
TEST(WorkDispatcherTest, GraphsSubmittedBeforeTheWorkerWakesRunLatestFirst) {
    scene_1_2::run([](child_checks& checks, scene_1_2& scene) {
        const auto& device = scene.devices.front();
        const request made({{device, 1}, {device, 1}});
        std::vector<int> order;
        // Each host step built by step(mark) appends its mark when run, so order records the run
        // order.
        auto step = [&order](int mark) {
            return [&order, mark](std::shared_ptr<device_command>) { order.push_back(mark); };
        };
        // A host step that waits lets both graphs arrive while the worker is busy.
        const request gate({{device, 1}});
        // entered tells the test the worker is inside the gate step; open lets the step end; both
        // are atomic because the worker thread reads and writes them.
        std::atomic<bool> entered{false};
        std::atomic<bool> open{false};
        device->submit_dag(chain({device_ir::host_function_call::make(
            gate.steps[0], [&entered, &open](std::shared_ptr<device_command>) {
                entered = true;
                while (!open)
                    std::this_thread::yield();
            })}));
        // Waiting until the worker is busy guarantees both graphs are queued before either can
        // run.
        while (!entered)
            std::this_thread::yield();
        device->submit_dag(chain({device_ir::host_function_call::make(made.steps[0], step(1))}));
        device->submit_dag(chain({device_ir::host_function_call::make(made.steps[1], step(2))}));
        // Opening the gate lets the worker pick between two queued graphs.
        open = true;
        made.wait();
        gate.wait();
        // The expected order 2, 1 shows the later of the two queued graphs ran first.
        checks.expect(order == std::vector<int>{2, 1}, "the later graph runs first");
        scene.shutdown();
    });
}

TYPED_TEST(WorkDispatcherScenarioTest, AnAcquireWaitsForItsTupleSentBeforeOrAfterItsGraph) {
    using scene_type = dispatcher_scene<TypeParam>;
    struct order_case {
        const char* name;
        bool release_first;
    };
    // One case submits the acquiring graph before the release is sent, the other sends the release
    // first.
    for (const auto c : {order_case{"tuple after graph", false}, order_case{"tuple first", true}}) {
        SCOPED_TRACE(c.name);
        scene_type::run(
            [c](child_checks& checks, scene_type& scene) {
                // The layer is configured with two pthread devices; the guard avoids indexing past
                // the vector when fewer appear.
                checks.expect(scene.devices.size() == 2, "two devices");
                if (scene.devices.size() != 2)
                    return;
                const auto& a = scene.devices[0];
                const auto& b = scene.devices[1];
                const request on_a({{a, 2}});
                const request on_b({{b, 2}});
                // The release goes from a to b with number 1; the acquire on b names the same a, b
                // and 1, which is how the two are matched.
                const auto release = synchronization_release::make(on_a.steps[0], a, b, 1);
                const auto write = scene.write(on_a.steps[0]);
                int after_runs = 0;
                bool written_before = false;
                // The release posts after the write before it has finished.
                const auto after = counting_step(on_b.steps[0], after_runs,
                                                 [&] { written_before = write->is_complete(); });
                // The release follows the write in a's graph.
                auto releasing = chain({write, release});
                auto acquiring =
                    chain({synchronization_acquire::make(on_b.steps[0], a, b, 1), after});
                // With release_first, a's graph has finished before b's graph exists, so the tuple
                // reaches b before its acquire does.
                if (c.release_first) {
                    a->submit_dag(std::move(releasing));
                    on_a.wait();
                    b->submit_dag(std::move(acquiring));
                } else {
                    b->submit_dag(std::move(acquiring));
                    a->submit_dag(std::move(releasing));
                }
                // Waiting on on_a again does no harm when it has already completed.
                on_a.wait();
                on_b.wait();
                checks.expect(on_a.error().empty() && on_b.error().empty(),
                              "the hand-over succeeds: " + on_a.error() + on_b.error());
                // written_before shows the write on a was complete when the step behind b's
                // acquire ran.
                checks.expect(after_runs == 1 && written_before,
                              "the step behind the acquire runs after the release");
                scene.shutdown();
            },
            [](layer_child& child) { child.set("POCL_DEVICES", "pthread pthread"); });
    }
}

TYPED_TEST(WorkDispatcherScenarioTest, AReleaseBehindAFailedCommandPassesTheFailureOn) {
    using scene_type = dispatcher_scene<TypeParam>;
    scene_type::run(
        [](child_checks& checks, scene_type& scene) {
            checks.expect(scene.devices.size() == 2, "two devices");
            if (scene.devices.size() != 2)
                return;
            const auto& a = scene.devices[0];
            const auto& b = scene.devices[1];
            const request on_a({{a, 2}});
            const request on_b({{b, 3}});
            int after_runs = 0;
            // The pair is matched through the shared number 4.
            const auto release = synchronization_release::make(on_a.steps[0], a, b, 4);
            const auto acquire = synchronization_acquire::make(on_b.steps[0], a, b, 4);
            const auto behind = counting_step(on_b.steps[0], after_runs);
            // b's graph is submitted first, so its acquire is already waiting when a's failure
            // arrives.
            b->submit_dag(chain({acquire, behind, counting_step(on_b.steps[0], after_runs)}));
            a->submit_dag(chain({scene.write(on_a.steps[0]), release}));
            on_a.wait();
            on_b.wait();
            // The layer refuses the first clEnqueueWriteBuffer, so the write on a fails.
            checks.expect(on_a.error() == out_of_resources,
                          "the write's error reaches its request");
            // The release behind the failed write fails with the same error rather than sending a
            // plain release.
            checks.expect(message_of(release->get_error()) == out_of_resources,
                          "the release fails with it");
            // The other device does not wait for ever, nor runs anything on what never came.
            checks.expect(message_of(acquire->get_error()) == out_of_resources &&
                              message_of(behind->get_error()) == out_of_resources,
                          "the acquire and what follows it fail with the error");
            // after_runs counts both steps behind the acquire, so 0 means neither ran.
            checks.expect(on_b.error() == out_of_resources && after_runs == 0,
                          "nothing behind the acquire runs");
            scene.shutdown();
        },
        [](layer_child& child) {
            child.set("POCL_DEVICES", "pthread pthread");
            child.config().fail_call("clEnqueueWriteBuffer", 1, -5);
        });
}

TYPED_TEST(WorkDispatcherScenarioTest, ADevicePostsToItselfWithoutDeadlock) {
    using scene_type = dispatcher_scene<TypeParam>;
    scene_type::run([](child_checks& checks, scene_type& scene) {
        const auto& device = scene.devices.front();
        const request made({{device, 3}});
        int after_runs = 0;
        // The acquire and the step behind it are in the first graph, the matching release in a
        // second graph on the same device.
        device->submit_dag(chain({synchronization_acquire::make(made.steps[0], device, device, 7),
                                  counting_step(made.steps[0], after_runs)}));
        device->submit_dag(
            chain({synchronization_release::make(made.steps[0], device, device, 7)}));
        made.wait();
        // Both finishing shows the release from the later graph still reaches the waiting acquire.
        checks.expect(made.error().empty() && after_runs == 1, "the hand-over completes");
        scene.shutdown();
    });
}

TYPED_TEST(WorkDispatcherScenarioTest, ShutdownAbandonsAWaitingAcquireAndRefusesWhatFollows) {
    using scene_type = dispatcher_scene<TypeParam>;
    const std::string log = scene_type::run(
        [](child_checks& checks, scene_type& scene) {
            const auto& device = scene.devices.front();
            // The host step's end shows that the acquire behind it heads a sequence.
            const request started({{device, 1}});
            const request waiting({{device, 1}});
            // A host step and then an acquire for number 9, which no release ever matches, so that
            // acquire keeps waiting.
            device->submit_dag(
                chain({device_ir::host_function_call::make(started.steps[0],
                                                           [](std::shared_ptr<device_command>) {}),
                       synchronization_acquire::make(waiting.steps[0], device, device, 9)}));
            // started completes when the host step ends, after which the acquire behind it is the
            // one waiting.
            started.wait();
            // A reference to the dispatcher is kept so it can be shut down directly, without going
            // through the device.
            auto& dispatcher = device->get_dispatcher();
            std::weak_ptr<device_command> abandoned;
            {
                // The acquire for 11 is made in an inner scope so only the submitted graph holds
                // it; abandoned expiring after shutdown shows the dispatcher dropped its hold.
                const auto acquire =
                    synchronization_acquire::make(waiting.steps[0], device, device, 11);
                abandoned = acquire;
                device->submit_dag(chain({acquire}));
            }
            // Shutdown with an acquire still waiting must return rather than block.
            dispatcher.shutdown();
            // The waiting request never completes because its acquire is abandoned.
            checks.expect(!waiting.logical->is_complete(), "the acquire never completes");
            checks.expect(abandoned.expired(), "shutdown lets the abandoned commands go");
            // A second shutdown throws std::logic_error with this message.
            checks.expect_throw<std::logic_error>(
                "a second shutdown", [&] { dispatcher.shutdown(); },
                "Attempting to shutdown a work dispatcher that was already shutdown.");
            command_dag late =
                chain({synchronization_acquire::make(waiting.steps[0], device, device, 10)});
            // After shutdown, submitting a graph throws.
            checks.expect_throw<std::logic_error>(
                "a graph after shutdown", [&] { device->submit_dag(std::move(late)); },
                "Cannot submit work to a dispatcher that has been shutdown.");
            // The refused graph keeps its node, so a refused submit never consumes it.
            checks.expect(late.nodes().size() == 1, "the refused graph is left as it was");
            // submit_release is refused with the same message after shutdown.
            checks.expect_throw<std::logic_error>(
                "a tuple after shutdown", [&] { device->submit_release(device, device, 9); },
                "Cannot submit work to a dispatcher that has been shutdown.");
        },
        log_warnings);
    // Shutting down with a waiting acquire writes the work_remains warning to the log.
    EXPECT_NE(log.find(work_remains), std::string::npos) << log;
}

TEST(WorkDispatcherTest, WorkSubmittedBeforeStartRunsOnceStarted) {
    scene_1_2::run([](child_checks& checks, scene_1_2& scene) {
        const auto& device = scene.devices.front();
        // A dispatcher built directly on the scene's first context, not yet started.
        opencl_device_work_dispatcher<quarn::opencl_1_2::context> later(scene.contexts.front());
        const request made({{device, 1}});
        int runs = 0;
        // Work submitted before start is held and runs once start is called.
        later.submit_dag(chain({counting_step(made.steps[0], runs)}));
        later.start();
        made.wait();
        checks.expect(runs == 1, "the step runs after start");
        later.shutdown();

        // A second dispatcher that is never started.
        opencl_device_work_dispatcher<quarn::opencl_1_2::context> never(scene.contexts.front());
        const request abandoned({{device, 1}});
        std::weak_ptr<device_command> left;
        {
            const auto step = counting_step(abandoned.steps[0], runs);
            left = step;
            never.submit_dag(chain({step}));
        }
        // Shutting down an unstarted dispatcher discards its work without running it: runs stays
        // at 1 and the step is released.
        never.shutdown();
        checks.expect(runs == 1 && left.expired(), "shutdown without start drops the work, unrun");
        // A second shutdown throws here too, started or not.
        checks.expect_throw<std::logic_error>(
            "a second shutdown", [&] { never.shutdown(); },
            "Attempting to shutdown a work dispatcher that was already shutdown.");
        scene.shutdown();
    });
}

TEST(WorkDispatcherTest, AnIdleShutdownLogsNothing) {
    const std::string log = scene_1_2::run(
        [](child_checks& checks, scene_1_2& scene) {
            const request made({{scene.devices.front(), 1}});
            // A single write, waited for before shutdown, so nothing is left queued.
            scene.devices.front()->submit_dag(chain({scene.write(made.steps[0])}));
            made.wait();
            checks.expect(made.error().empty(), "the write succeeds");
            scene.shutdown();
        },
        log_warnings);
    // With no work remaining at shutdown, the work_remains warning is absent.
    EXPECT_EQ(log.find(work_remains), std::string::npos) << log;
}

TEST(WorkDispatcherTest, AGraphWithACycleEndsTheProcessWithTheCriticalLine) {
    const std::string log = scene_1_2::run(
        [](child_checks&, scene_1_2& scene) {
            const auto& device = scene.devices.front();
            const request made({{device, 2}});
            int runs = 0;
            const auto first = counting_step(made.steps[0], runs);
            const auto second = counting_step(made.steps[0], runs);
            command_dag cycle = chain({first, second});
            // The chain already gives first before second; this extra edge from second to first
            // closes a cycle.
            cycle.insert_edge(second, first);
            device->submit_dag(std::move(cycle));
            made.wait();  // the worker ends the process first
        },
        [](layer_child& child) {
            // Only critical lines are logged, to a file that run returns.
            child.set("TALVO_LOG_LEVEL", "critical").set("TALVO_LOG_TARGET", "file");
        },
        1);
    // The worker logs this critical line with the topological sort's message before ending the
    // process.
    EXPECT_NE(log.find("[critical] [device dispatcher] worker thread encountered an exception.  "
                       "Aborting program. Exception: Attempting to perform a topological sort on "
                       "a graph that is not a DAG, because it contains cycles."),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace norvel::talvo::library
