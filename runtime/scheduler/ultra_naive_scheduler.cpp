/*
 * Runs each request to completion under one lock. It places the request into a graph, dispatches
 * it, commits the placement's record changes to the table and waits; if the run failed, it then
 * applies the placement's corrections.
 */
#include "scheduler/ultra_naive_scheduler.h"

#include <stdexcept>
#include <utility>

#include "objects/notifier.h"
#include "scheduler/dispatch_operations.h"
#include "scheduler/placement_rules.h"

namespace norvel::talvo::library {
namespace {

void wait_until_complete(const logical_ir::logical_operation& operation) {
    while (!operation.is_complete()) {
        // The notifier is fetched on each pass and its wait rechecks completion, so a wake-up
        // before completion only loops again.
        const notifier signal = operation.get_notifier();
        signal.wait([&operation] { return operation.is_complete(); });
    }
}

}  // namespace

ultra_naive_scheduler::ultra_naive_scheduler(std::vector<std::shared_ptr<library_device>> devices)
    : devices_(std::move(devices)), table_(10) {}

void ultra_naive_scheduler::submit(std::shared_ptr<logical_ir::logical_operation> operation) {
    const std::lock_guard lock(mutex_);
    const std::vector<std::shared_ptr<library_device>> devices = devices_;
    if (devices.empty())
        throw std::logic_error("The scheduler expected at least one device to exist.");

    placement placed(operation, devices, table_, last_sync_id_);
    place(placed, operation.get());
    operation->set_physical_operation_count(placed.graph().nodes().size());
    operation->set_submitted();
    dispatch_operations(placed.graph());
    // Applied only after dispatch returns, so a throw from placing or dispatching leaves the table
    // unchanged.
    placed.apply_changes(table_);

    wait_until_complete(*operation);
    if (operation->get_error() != nullptr)
        placed.correct_after_failure(table_);
}

}  // namespace norvel::talvo::library
