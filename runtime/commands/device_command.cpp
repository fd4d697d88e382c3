/*
 * Implements device_command's constructor and its two ways of finishing. The command's
 * operation_state is built with texts worded for a command and with one child, so a single finish
 * completes it. set_complete and set_error both finish that child and pass the result to
 * report_to_parent. That function tells the parent physical operation only when the state reports
 * completion, after the state's own lock is released.
 */
#include "commands/device_command.h"

#include <stdexcept>

namespace norvel::talvo::library::device_ir {

namespace {

// A command never counts children of its own: the count texts cannot arise.
constexpr operation_state_texts command_texts{
    .count_after_submission = "A device command has no count of children to set.",
    .count_set_twice = "A device command has no count of children to set.",
    .submitted_twice =
        "Attempting to set a device command to submitted state, but it was already submitted.",
    .completion_before_submission =
        "Attempting to set a device command to be complete, but it was never submitted.",
    .completion_with_count_zero =
        "Attempting to set a device command to be complete, but it was already complete.",
    .completion_with_count_unset =
        "Attempting to set a device command to be complete, but it was never submitted.",
    .error_before_submission =
        "Attempting to set a device command to an error state, but it was never submitted.",
    .error_after_completion =
        "Attempting to set a device command to be complete, but it was already complete.",
    .destroyed_incomplete = "Destroying a device command that was not completed.",
    .destroyed_with_open_notifier =
        "Destroying a device command that did not close its notification pipe.",
    .destroyed_with_exception = "Caught an exception while destroying a device command.",
};

}  // namespace

// The count 1 makes the command its own only child. A null parent throws here, since
// report_to_parent later dereferences it with no check.
device_command::device_command(std::shared_ptr<physical_ir::physical_operation> parent)
    : state_(command_texts, 1), physical_operation_(std::move(parent)) {
    if (physical_operation_ == nullptr)
        throw std::logic_error(
            "Attempting to make a device command without the physical operation it belongs to.");
}

// Finishing with no error leads the parent to device_command_complete once the state reports
// completion.
void device_command::set_complete() {
    report_to_parent(state_.finish_child(nullptr));
}

void device_command::set_error(const std::exception_ptr& error) {
    report_to_parent(state_.finish_child(error));
}

// The state's completion result decides everything here: nothing is reported unless completed is
// set, and then an error goes to the parent's set_error, otherwise device_command_complete is
// called.
void device_command::report_to_parent(const operation_completion& completion) const {
    if (!completion.completed)
        return;
    if (completion.error != nullptr)
        physical_operation_->set_error(completion.error);
    else
        physical_operation_->device_command_complete();
}

}  // namespace norvel::talvo::library::device_ir
