// The completion state machine that logical operations, physical operations and device
// commands share: submission once, a count of outstanding children, the first error kept,
// completion and the closing of the notifier exactly once, when the last child has finished.
//
// A failed child still counts down: the operation completes only when nothing it owns is
// queued or running any more, so a waiter never wakes while parts of its request still run.
// Each level names its own refusals and destructor warnings (operation_state_texts). The
// state's mutex is never held while the notifier is closed or anything else is called, so the
// levels tell their parents after it is released and no two levels' mutexes nest.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>

#include "objects/notifier.h"

namespace norvel::talvo::library {

struct operation_state_texts {
    const char* count_after_submission;
    const char* count_set_twice;
    const char* submitted_twice;
    const char* completion_before_submission;
    const char* completion_with_count_zero;
    const char* completion_with_count_unset;
    const char* error_before_submission;
    const char* error_after_completion;
    const char* destroyed_incomplete;
    const char* destroyed_with_open_notifier;
    const char* destroyed_with_exception;
};

// What a finished child left behind: whether it completed the operation, and then with which
// error (null for success). The caller passes this on to its parent.
struct operation_completion {
    bool completed = false;
    std::exception_ptr error;
};

class operation_state {
public:
    static constexpr std::uint64_t count_unset = ~std::uint64_t{0};

    // A leaf (a device command, which finishes itself) starts with one child, itself; the
    // others with the count unset until set_child_count.
    explicit operation_state(const operation_state_texts& texts,
                             std::uint64_t initial_count = count_unset);
    ~operation_state();
    operation_state(const operation_state&) = delete;
    operation_state& operator=(const operation_state&) = delete;

    // Before submission, once; every value is stored, 0 included.
    void set_child_count(std::uint64_t count);
    void set_submitted();
    // One child finished, with its error or null. The first error is kept; later ones are
    // ignored. The child that brings the count to zero completes the operation and closes the
    // notifier. Once failed and complete, a further error is ignored without counting.
    operation_completion finish_child(const std::exception_ptr& error);
    void add_duration(std::uint64_t nanoseconds);

    bool is_complete() const;
    std::exception_ptr get_error() const;
    std::uint64_t get_duration_ns() const;
    notifier get_notifier() const { return notifier_; }

private:
    const operation_state_texts& texts_;
    notifier notifier_;
    mutable std::mutex mutex_;
    std::uint64_t duration_ns_ = 0;
    bool submitted_ = false;
    bool complete_ = false;
    std::uint64_t child_count_;
    std::exception_ptr stored_error_;
};

}  // namespace norvel::talvo::library
