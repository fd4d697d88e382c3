/*
 * Implements the shared completion state machine. Each mutating call checks the call order under
 * the mutex and throws logic_error with the level's own text when that order is broken.
 * finish_child counts down, keeps the first error and closes the notifier once, after the lock is
 * released.
 */
#include "scheduler/operation_state.h"

#include <stdexcept>

#include "objects/logger.h"

namespace norvel::talvo::library {

operation_state::operation_state(const operation_state_texts& texts, std::uint64_t initial_count)
    : texts_(texts), child_count_(initial_count) {}

// Only warns and never throws. is_closed is wrapped because an exception escaping a destructor
// would terminate the program.
operation_state::~operation_state() {
    if (!complete_)
        log_warning(texts_.destroyed_incomplete);
    try {
        if (!notifier_.is_closed())
            log_warning(texts_.destroyed_with_open_notifier);
    } catch (...) {
        log_warning(texts_.destroyed_with_exception);
    }
}

void operation_state::set_child_count(std::uint64_t count) {
    const std::lock_guard lock(mutex_);
    if (submitted_)
        throw std::logic_error(texts_.count_after_submission);
    // count_unset marks a count not yet given, so a leaf built with an initial count of one is
    // refused here if it is given another.
    if (child_count_ != count_unset)
        throw std::logic_error(texts_.count_set_twice);
    child_count_ = count;
}

void operation_state::set_submitted() {
    const std::lock_guard lock(mutex_);
    if (submitted_)
        throw std::logic_error(texts_.submitted_twice);
    submitted_ = true;
}

operation_completion operation_state::finish_child(const std::exception_ptr& error) {
    operation_completion completion;
    {
        const std::lock_guard lock(mutex_);
        // A late error for an operation that has already failed and completed is dropped before
        // the checks below, so it neither throws nor counts down.
        if (error != nullptr && complete_ && stored_error_ != nullptr)
            return completion;
        if (!submitted_)
            throw std::logic_error(error != nullptr ? texts_.error_before_submission
                                                    : texts_.completion_before_submission);
        if (child_count_ == 0)
            throw std::logic_error(error != nullptr && complete_
                                       ? texts_.error_after_completion
                                       : texts_.completion_with_count_zero);
        if (child_count_ == count_unset)
            throw std::logic_error(texts_.completion_with_count_unset);
        if (stored_error_ == nullptr)
            stored_error_ = error;
        // Example: with a count of 3, the first two calls return completed false and the third
        // reaches 0, marks the state complete and returns the stored error.
        if (--child_count_ > 0)
            return completion;
        complete_ = true;
        completion = {true, stored_error_};
    }
    // Closed after the lock is released, so nothing the notifier does runs with this state's mutex
    // held.
    notifier_.close();
    return completion;
}

void operation_state::add_duration(std::uint64_t nanoseconds) {
    const std::lock_guard lock(mutex_);
    duration_ns_ += nanoseconds;
}

bool operation_state::is_complete() const {
    const std::lock_guard lock(mutex_);
    return complete_;
}

std::exception_ptr operation_state::get_error() const {
    const std::lock_guard lock(mutex_);
    return stored_error_;
}

std::uint64_t operation_state::get_duration_ns() const {
    const std::lock_guard lock(mutex_);
    return duration_ns_;
}

}  // namespace norvel::talvo::library
