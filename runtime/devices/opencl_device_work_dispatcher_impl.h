// The member definitions of opencl_device_work_dispatcher, instantiated once per OpenCL version
// in opencl_device_work_dispatcher.cpp.
#pragma once

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "commands/host_function_call.h"
#include "commands/synchronization_commands.h"
#include "devices/opencl_device_work_dispatcher.h"
#include "devices/worker_exit.h"
#include "objects/logger.h"

namespace norvel::talvo::library {

namespace dispatcher_detail {

// A context without devices throws before any queue is made; otherwise the host queue goes on the
// first device.
template <typename Context>
auto make_host_queue(const Context& context) {
    using traits = context_traits<Context>;
    const auto devices = context.get_devices();
    if (devices.empty())
        throw std::logic_error("Cannot make a work dispatcher for a context without a device.");
    return host_queue<traits>::create(context, devices.front());
}

// Returns once the event's command has ended, well or not, or its status cannot be read. Only
// after a failed finish, so a plain pause between readings does.
template <typename Event>
void wait_until_ended(const Event& event) {
    try {
        // OpenCL reports a positive status while a command is queued, submitted or running, and
        // zero or a negative error once it has ended; this polls every 100 microseconds until
        // then.
        while (event.execution_status() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    } catch (...) {
        // Nothing more can be learnt of it; its own failure is reported by its check.
    }
}

}  // namespace dispatcher_detail

template <typename Context>
opencl_device_work_dispatcher<Context>::opencl_device_work_dispatcher(const Context& context)
    : host_queue_(dispatcher_detail::make_host_queue(context)) {}

template <typename Context>
opencl_device_work_dispatcher<Context>::~opencl_device_work_dispatcher() {
    // Not joinable means never started, already joined by shutdown, or detached by a shutdown on
    // the worker itself: there is nothing to stop.
    if (!worker_.joinable())
        return;
    // A thread cannot join itself, so a destruction on the worker's own thread ends the process
    // instead.
    if (worker_.get_id() == std::this_thread::get_id())
        end_process_from_worker(std::make_exception_ptr(
            std::logic_error("A work dispatcher cannot be destroyed by its own worker thread.")));
    log_warning("Destroying a work dispatcher whose worker thread was not shut down.");
    // The flag makes has_runnable_work true, and closing the notifier wakes a worker blocked in
    // its wait, so join returns once the current pass ends.
    shut_down_ = true;
    try {
        notifier_.close();
    } catch (...) {
        // The worker also sees the flag at the top of its next pass.
    }
    worker_.join();
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::submit_dag(command_dag&& graph) {
    if (shut_down_)
        throw std::logic_error("Cannot submit work to a dispatcher that has been shutdown.");
    {
        const std::lock_guard lock(mutex_);
        pending_dags_.push_back(std::move(graph));
    }
    // Notified after the lock is released, so a submitter never holds the mutex while it takes the
    // notifier, keeping the notifier-then-mutex order.
    notifier_.notify();
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::submit_release(
    std::shared_ptr<library_device> release_device, std::shared_ptr<library_device> acquire_device,
    std::uint64_t sync_id, std::exception_ptr failure) {
    if (shut_down_)
        throw std::logic_error("Cannot submit work to a dispatcher that has been shutdown.");
    {
        const std::lock_guard lock(mutex_);
        // The tuple waits here until the worker moves it into acquire_set_, where a matching
        // acquire takes it; a failure it carries fails that acquire.
        pending_tuples_.push_back(
            {std::move(release_device), std::move(acquire_device), sync_id, std::move(failure)});
    }
    notifier_.notify();
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::start() {
    if (started_)
        throw std::logic_error("Attempting to start a work dispatcher that was already started.");
    started_ = true;
    // The thread captures this, so the dispatcher has to outlive it; shutdown or the destructor
    // ends it.
    worker_ = std::thread([this] { work_loop(); });
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::shutdown() {
    // exchange sets the flag and returns its old value in one step, so exactly one call goes on
    // and every later one throws.
    if (shut_down_.exchange(true))
        throw std::logic_error(
            "Attempting to shutdown a work dispatcher that was already shutdown.");
    // Closing the notifier wakes the worker out of its wait; the flag already makes its wake-up
    // test true.
    notifier_.close();
    if (worker_.joinable()) {
        // Called on the worker itself, the loop leaves at its next check of the flag.
        if (worker_.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself, so the worker is detached and abandon_work skipped,
            // since the worker still owns its sequences.
            worker_.detach();
            return;
        }
        worker_.join();
    }
    abandon_work();
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::abandon_work() {
    // Abandoned commands and tuples hold their devices, this one among them: kept, they would
    // keep the device and so this dispatcher alive for ever. They go now, unfinished.
    std::vector<command_dag> dags;
    std::vector<synchronization_tuple> tuples;
    {
        const std::lock_guard lock(mutex_);
        // Swapped under the lock into locals that are destroyed when the function returns, after
        // the lock is gone: any devices they release go then, never while the mutex is held.
        dags.swap(pending_dags_);
        tuples.swap(pending_tuples_);
    }
    // The worker has ended, so the containers it owned are cleared without the lock.
    sequences_.clear();
    acquire_set_.clear();
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::work_loop() noexcept {
    try {
        // Each pass takes new work, gives every sequence one step, drops the finished ones, and
        // sleeps only when nothing can move.
        while (!shut_down_) {
            take_pending_work();
            for (auto& sequence : sequences_)
                step(sequence);
            sequences_.remove_if(
                [](const command_sequence& sequence) { return sequence.commands.empty(); });
            if (has_runnable_work())
                continue;
            // The predicate runs under the notifier's lock and takes mutex_ inside
            // has_runnable_work, the nesting order the header sets.
            notifier_.wait([this] { return has_runnable_work(); });
        }
        if (!sequences_.empty())
            log_warning("About to shutdown work dispatcher thread, but work remains.");
    } catch (...) {
        end_process_from_worker(std::current_exception());
    }
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::take_pending_work() {
    // Example: graphs D1 then D2 pending become sequences D2, D1, so D2 gets its step first in
    // every pass.
    const std::lock_guard lock(mutex_);
    // From the back: graphs that arrived together become sequences latest first.
    while (!pending_dags_.empty()) {
        command_sequence sequence;
        sequence.graph = std::move(pending_dags_.back());
        pending_dags_.pop_back();
        const auto finishing_order = sequence.graph.topological_sort();
        // The sort's result is copied back to front into the deque, and every stage takes commands
        // from its front.
        sequence.commands.assign(finishing_order.rbegin(), finishing_order.rend());
        sequences_.push_back(std::move(sequence));
    }
    for (auto& tuple : pending_tuples_)
        acquire_set_.insert(std::move(tuple));
    pending_tuples_.clear();
}

template <typename Context>
bool opencl_device_work_dispatcher<Context>::has_runnable_work() {
    // True after shutdown, so the wait ends and the loop sees the flag.
    if (shut_down_)
        return true;
    {
        const std::lock_guard lock(mutex_);
        if (!pending_dags_.empty() || !pending_tuples_.empty())
            return true;
    }
    // An acquire at a head waits for a tuple, which comes through the pending queue above.
    for (const auto& sequence : sequences_) {
        if (sequence.commands.empty())
            continue;
        const device_ir::device_command* head = sequence.commands.front().get();
        // Any one of these three kinds at a head is enough for another pass.
        if (dynamic_cast<const opencl_command*>(head) != nullptr ||
            dynamic_cast<const device_ir::host_function_call*>(head) != nullptr ||
            dynamic_cast<const device_ir::synchronization_release*>(head) != nullptr)
            return true;
    }
    return false;
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::remove_from_acquire_set(
    const synchronization_tuple& tuple) {
    // Called only with a tuple that run_acquire_command has just found in the set.
    const auto found = acquire_set_.find(tuple);
    if (found == acquire_set_.end())
        throw std::logic_error(
            "Impossible.  Could not remove a tuple from the acquire set that is not present.");
    acquire_set_.erase(found);
}

// One stage after the other, each on what the previous left; a command behind a later stage's
// run waits for the next pass.
template <typename Context>
void opencl_device_work_dispatcher<Context>::step(command_sequence& sequence) {
    run_opencl_commands(sequence);
    run_host_commands(sequence);
    run_release_commands(sequence);
    // At most one acquire per pass: for [host, acquire, kernel], the host step runs and then, if
    // its tuple is there, the acquire, and the kernel waits for the next pass.
    run_acquire_command(sequence);
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::run_opencl_commands(command_sequence& sequence) {
    auto& commands = sequence.commands;
    // Counts the leading OpenCL commands: for [K1, K2, H, K3] the run is K1 and K2 only.
    std::size_t run_length = 0;
    while (run_length < commands.size() &&
           dynamic_cast<opencl_command*>(commands[run_length].get()) != nullptr)
        ++run_length;
    if (run_length == 0)
        return;

    // The whole run goes to the device before the worker blocks; the queue keeps it in order.
    bool enqueued = false;
    for (std::size_t i = 0; i < run_length; ++i) {
        const command_pointer& command = commands[i];
        // Checked inside the loop, so a command refused earlier in this run has already doomed its
        // successors, and they are never enqueued.
        if (const auto doom = doom_of(sequence, command)) {
            command->set_submitted();
            command->set_error(doom);
            continue;
        }
        std::exception_ptr refusal;
        try {
            command_map_.emplace(
                command, static_cast<opencl_command&>(*command).execute(host_queue_, 0, nullptr));
            enqueued = true;
        } catch (...) {
            refusal = std::current_exception();
        }
        if (refusal != nullptr) {
            command->set_submitted();
            fail(sequence, command, refusal);
        }
    }

    if (enqueued) {
        std::exception_ptr finish_failure;
        try {
            host_queue_.finish();
        } catch (...) {
            finish_failure = std::current_exception();
        }
        if (finish_failure != nullptr) {
            // The queue may still be running what it was given, on memory its commands' owners
            // free once they hear of the failure: so they hear of it once each has ended.
            for (std::size_t i = 0; i < run_length; ++i) {
                const auto found = command_map_.find(commands[i]);
                if (found == command_map_.end())
                    continue;
                // Each event is waited on and taken out of the map, so the check below skips these
                // commands.
                dispatcher_detail::wait_until_ended(found->second);
                command_map_.erase(found);
                fail(sequence, commands[i], finish_failure);
            }
        }
    }

    for (std::size_t i = 0; i < run_length; ++i) {
        const command_pointer& command = commands[i];
        const auto found = command_map_.find(command);
        // A command missing from the map has to be complete already, through set_error, whether it
        // was doomed, refused or failed at finish.
        if (found == command_map_.end()) {
            if (!command->is_complete())
                throw std::logic_error(
                    "Impossible situation.  An event is not in the command map.");
            continue;  // failed above, unrun or refused
        }
        const event_type event = std::move(found->second);
        command_map_.erase(found);
        // Read again here: if an earlier command's event check failed, a later one in the run gets
        // that error even when its own event reports success.
        std::exception_ptr error = doom_of(sequence, command);
        if (error == nullptr) {
            try {
                event.check();
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error != nullptr)
            fail(sequence, command, error);
        else
            command->set_complete();
    }
    // The whole run leaves the deque, failed or not.
    commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(run_length));
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::run_host_commands(command_sequence& sequence) {
    auto& commands = sequence.commands;
    while (!commands.empty()) {
        const command_pointer command = commands.front();
        auto* host = dynamic_cast<device_ir::host_function_call*>(command.get());
        if (host == nullptr)
            return;
        if (const auto doom = doom_of(sequence, command)) {
            // A doomed cleanup step still runs, through run_failed with the error; any other
            // doomed host command is only marked failed.
            if (host->is_cleanup()) {
                host->run_failed(doom);
            } else {
                command->set_submitted();
                command->set_error(doom);
            }
        } else {
            host->run();
            // The run records its own failure on the command, and that error dooms what follows it
            // in the graph.
            if (const auto error = command->get_error())
                doom_successors(sequence, command, error);
        }
        commands.pop_front();
    }
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::run_release_commands(command_sequence& sequence) {
    auto& commands = sequence.commands;
    while (!commands.empty()) {
        const command_pointer command = commands.front();
        auto* release = dynamic_cast<device_ir::synchronization_release*>(command.get());
        if (release == nullptr)
            return;
        if (const auto doom = doom_of(sequence, command)) {
            // Doomed or not, the release runs, so the acquiring side always receives its tuple.
            release->run_failed(doom);
        } else {
            release->run();
            if (const auto error = command->get_error())
                doom_successors(sequence, command, error);
        }
        commands.pop_front();
    }
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::run_acquire_command(command_sequence& sequence) {
    auto& commands = sequence.commands;
    if (commands.empty())
        return;
    const command_pointer command = commands.front();
    const auto* acquire = dynamic_cast<const device_ir::synchronization_acquire*>(command.get());
    if (acquire == nullptr)
        return;
    // The key carries no failure yet has to find a tuple posted with one, so the set's ordering
    // has to leave the failure out.
    const synchronization_tuple tuple{acquire->release_device(), acquire->acquire_device(),
                                      acquire->sync_id(), nullptr};
    const auto found = acquire_set_.find(tuple);
    // With no matching tuple yet, the sequence stays blocked at this acquire until a later pass.
    if (found == acquire_set_.end())
        return;
    // Behind a failed command the tuple is still taken; a failure on the releasing side means
    // the data never arrived, so nothing behind the acquire may run on it.
    std::exception_ptr error = doom_of(sequence, command);
    if (error == nullptr)
        error = found->failure;
    command->set_submitted();
    if (error != nullptr)
        fail(sequence, command, error);
    else
        command->set_complete();
    // Removed on success and failure alike, so each posted tuple serves exactly one acquire.
    remove_from_acquire_set(tuple);
    commands.pop_front();
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::fail(command_sequence& sequence,
                                                  const command_pointer& command,
                                                  const std::exception_ptr& error) {
    // Only the successors enter doomed; the failed command itself carries its error through
    // set_error.
    command->set_error(error);
    doom_successors(sequence, command, error);
}

template <typename Context>
void opencl_device_work_dispatcher<Context>::doom_successors(command_sequence& sequence,
                                                             const command_pointer& command,
                                                             const std::exception_ptr& error) {
    // An explicit stack instead of recursion; doomed also serves as the visited set, so a shared
    // successor is walked only once.
    std::vector<command_pointer> reached = sequence.graph.successors(command);
    while (!reached.empty()) {
        const command_pointer next = std::move(reached.back());
        reached.pop_back();
        // A command doomed before has had its successors doomed with it.
        if (!sequence.doomed.emplace(next.get(), error).second)
            continue;
        for (auto& successor : sequence.graph.successors(next))
            reached.push_back(std::move(successor));
    }
}

template <typename Context>
std::exception_ptr opencl_device_work_dispatcher<Context>::doom_of(const command_sequence& sequence,
                                                                   const command_pointer& command) {
    // Sequences with no failure answer here without a hash lookup.
    if (sequence.doomed.empty())
        return nullptr;
    const auto found = sequence.doomed.find(command.get());
    return found == sequence.doomed.end() ? nullptr : found->second;
}

}  // namespace norvel::talvo::library
