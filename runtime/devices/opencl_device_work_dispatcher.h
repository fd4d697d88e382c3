// The work dispatcher of an OpenCL device, written once over the binding's context class of
// each version. Submitters only queue under the mutex and notify; one worker thread sorts each
// graph into a sequence, enqueues runs of OpenCL commands on one in-order host queue and
// finishes it once per run, checks every event, runs host steps and hand-overs itself, and
// ends every command it runs.
//
// Locks: the mutex guards the two pending queues only and is never held while anything is
// called out (OpenCL, host steps, posts to a device). The worker's wake-up test runs inside the
// notifier's wait and takes the mutex: notifier, then dispatcher mutex, never the other way.
//
// Failures: a command whose enqueue, queue finish or event check fails is failed and the worker
// goes on. Every command reachable from a failed one in its graph fails unrun with the same
// error (a release still posts its tuple, carrying the error, so the other device does not
// wait for ever and fails what follows its acquire in the same way). Any other exception ends
// the process (worker_exit.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "commands/opencl_device_command.h"
#include "devices/device_work_dispatcher.h"
#include "devices/host_queue.h"
#include "devices/synchronization_tuple.h"
#include "objects/notifier.h"

namespace norvel::talvo::library {

// The members are defined in opencl_device_work_dispatcher_impl.h and instantiated once per
// version, in opencl_device_work_dispatcher.cpp.
template <typename Context>
class opencl_device_work_dispatcher final : public device_work_dispatcher {
public:
    using traits = context_traits<Context>;
    using queue_type = typename host_queue<traits>::type;
    using event_type = typename traits::event;
    using opencl_command = device_ir::opencl_device_command<traits>;

    // The host queue goes on the context's first device, in order, without profiling.
    explicit opencl_device_work_dispatcher(const Context& context);
    // Stops a worker still running (owners shut down first).
    ~opencl_device_work_dispatcher() override;

    void submit_dag(command_dag&& graph) override;
    void submit_release(std::shared_ptr<library_device> release_device,
                        std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id,
                        std::exception_ptr failure) override;
    // A second start is refused.
    void start() override;
    // Joins the worker, then drops the commands and tuples it left: they never finish.
    void shutdown() override;

private:
    using command_pointer = std::shared_ptr<device_ir::device_command>;

    // What remains to run of one graph, in topological order, with the graph itself for the
    // failure of what follows a failed command.
    struct command_sequence {
        std::deque<command_pointer> commands;
        command_dag graph;
        // Commands reachable from a failed one, with the error they fail with unrun.
        std::unordered_map<const device_ir::device_command*, std::exception_ptr> doomed;
    };

    void work_loop() noexcept;
    bool has_runnable_work();
    void remove_from_acquire_set(const synchronization_tuple& tuple);

    // After the worker has ended: drops what it left.
    void abandon_work();
    void take_pending_work();
    void step(command_sequence& sequence);
    void run_opencl_commands(command_sequence& sequence);
    void run_host_commands(command_sequence& sequence);
    void run_release_commands(command_sequence& sequence);
    void run_acquire_command(command_sequence& sequence);
    // Fails the command and dooms everything reachable from it.
    void fail(command_sequence& sequence, const command_pointer& command,
              const std::exception_ptr& error);
    void doom_successors(command_sequence& sequence, const command_pointer& command,
                         const std::exception_ptr& error);
    static std::exception_ptr doom_of(const command_sequence& sequence,
                                      const command_pointer& command);

    std::mutex mutex_;
    std::atomic<bool> shut_down_{false};
    notifier notifier_;
    std::thread worker_;
    bool started_ = false;  // by start and shutdown only, on the owner's thread
    std::vector<command_dag> pending_dags_;
    std::vector<synchronization_tuple> pending_tuples_;
    // The worker's alone from here on.
    std::list<command_sequence> sequences_;
    std::unordered_map<command_pointer, event_type> command_map_;
    std::set<synchronization_tuple> acquire_set_;
    queue_type host_queue_;
};

}  // namespace norvel::talvo::library
