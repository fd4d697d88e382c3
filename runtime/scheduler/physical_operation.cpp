/*
 * Implements the construction and completion paths of the physical operation base. The constructor
 * refuses a missing parent or device before any worker can use them. Both completion calls pass
 * their outcome through the shared operation_state, and report_to_parent forwards it to the parent
 * logical operation only when that state says the operation has completed. Durations take a
 * separate path: each one is added both here and to the parent, whether or not the operation has
 * completed.
 */
#include "scheduler/physical_operation.h"

#include <stdexcept>

namespace norvel::talvo::library::physical_ir {

namespace {

// The messages handed to operation_state for each misuse of its submission, count and completion
// rules, and for destruction.
constexpr operation_state_texts physical_texts{
    .count_after_submission =
        "Setting a device command count on a physical operation, but the "
        "physical operation was already submitted.",
    .count_set_twice =
        "Setting a device command count on a physical operation, but the device "
        "command count was already set.",
    .submitted_twice =
        "Attempting to set a physical operation to submitted state, but it was already submitted.",
    .completion_before_submission =
        "Attempting to set a device command as completed on a "
        "physical operation that was never submitted.",
    .completion_with_count_zero =
        "Notifying a physical operation that a device command has completed, but the count of "
        "outstanding device commands is zero.",
    .completion_with_count_unset =
        "Notifying a physical operation that a device command has completed, but the count of "
        "outstanding device commands was never set.",
    .error_before_submission =
        "Attempting to set a physical operation to an error state, but it was never submitted.",
    .error_after_completion =
        "Attempting to set a physical operation to be complete, but it was already complete.",
    .destroyed_incomplete = "Destroying a physical operation that was not completed.",
    .destroyed_with_open_notifier =
        "Destroying a physical operation that did not close its notification pipe.",
    .destroyed_with_exception = "Caught an exception while destroying a physical operation.",
};

}  // namespace

physical_operation::physical_operation(std::shared_ptr<logical_ir::logical_operation> parent,
                                       std::shared_ptr<library_device> device)
    : state_(physical_texts), parent_(std::move(parent)), device_(std::move(device)) {
    // Both are called from the worker thread later, where a null would only crash.
    if (parent_ == nullptr)
        throw std::logic_error(
            "Attempting to make a physical operation without the logical operation it belongs to.");
    if (device_ == nullptr)
        throw std::logic_error("Attempting to make a physical operation without a device.");
}

void physical_operation::device_command_complete() {
    // A null error marks this device command as successful.
    report_to_parent(state_.finish_child(nullptr));
}

void physical_operation::set_error(const std::exception_ptr& error) {
    report_to_parent(state_.finish_child(error));
}

void physical_operation::add_duration(std::uint64_t nanoseconds) {
    state_.add_duration(nanoseconds);
    // The local copy holds its own reference to the parent for the length of the call.
    const auto parent = parent_;
    parent->add_duration(nanoseconds);
}

void physical_operation::report_to_parent(const operation_completion& completion) const {
    // While the state reports the operation as not yet complete, the parent is told nothing.
    if (!completion.completed)
        return;
    const auto parent = parent_;
    // A stored error goes to the parent's set_error; otherwise the parent counts one physical
    // operation as complete.
    if (completion.error != nullptr)
        parent->set_error(completion.error);
    else
        parent->physical_operation_complete();
}

}  // namespace norvel::talvo::library::physical_ir
