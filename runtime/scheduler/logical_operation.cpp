/*
 * Supplies the constructor and the future factory of the logical operation base. The constructor
 * gives its operation_state a set of messages worded for logical operations, and make_future wraps
 * the operation in a library_future.
 */
#include "scheduler/logical_operation.h"

#include "objects/library_future.h"

namespace norvel::talvo::library::logical_ir {

namespace {

// One message for each misuse the state can meet, among them a second submission, a count set
// twice, a completion reported before submission or with no count left, and destruction before
// completion or with the notifier still open.
constexpr operation_state_texts logical_texts{
    .count_after_submission =
        "Setting a physical operation count on a logical operation, but the "
        "logical operation was already submitted.",
    .count_set_twice =
        "Setting a physical operation count on a logical operation, but the "
        "physical operation count was already set.",
    .submitted_twice =
        "Attempting to set a logical operation to submitted state, but it was already submitted.",
    .completion_before_submission =
        "Attempting to set a physical operation as completed on a "
        "logical operation that was never submitted.",
    .completion_with_count_zero =
        "Notifying a logical operation that a physical operation has completed, but the count of "
        "outstanding physical operations is zero.",
    .completion_with_count_unset =
        "Notifying a logical operation that a physical operation has completed, but the count of "
        "outstanding physical operations was never set.",
    .error_before_submission =
        "Attempting to set a logical operation to an error state, but it was never submitted.",
    .error_after_completion =
        "Attempting to set a logical operation to be complete, but it was already complete.",
    .destroyed_incomplete = "Destroying a logical operation that was not completed.",
    .destroyed_with_open_notifier =
        "Destroying a logical operation that did not close its notification pipe.",
    .destroyed_with_exception = "Caught an exception while destroying a logical operation.",
};

}  // namespace

logical_operation::logical_operation() : state_(logical_texts) {}

// Passes the future a shared pointer to this operation, taken from the pointer that already owns
// it.
std::shared_ptr<library_future> logical_operation::make_future() {
    return std::make_shared<library_future>(shared_from_this());
}

}  // namespace norvel::talvo::library::logical_ir
