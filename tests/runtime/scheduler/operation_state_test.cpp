// The completion state machine at each level: one table of call sequences run against logical
// operations, physical operations (which report to a parent) and a leaf that finishes itself,
// the shape device commands take. A failed child counts down like any other; the operation
// completes, keeping its first error, only when the last child has finished.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "operation_levels.h"
#include "scheduler/operation_state.h"
#include "scheduler/physical_kinds.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using text = const char* operation_state_texts::*;

// Each field is the message of a std::logic_error that a level throws when it refuses a call. The
// table below names these fields by member pointer, so one sequence is checked against the wording
// of whichever level plays it.
const operation_state_texts logical_texts{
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

// These are the same fields as logical_texts, worded for a physical operation that counts down its
// device commands.
const operation_state_texts physical_texts{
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

// A device command finishes itself: one child from the start, and no count to set.
const operation_state_texts leaf_texts{
    .count_after_submission = "",
    .count_set_twice = "",
    .submitted_twice =
        "Attempting to set a device command to submitted state, but it was already submitted.",
    .completion_before_submission =
        "Attempting to set a device command to be complete, but it was never submitted.",
    .completion_with_count_zero =
        "Attempting to set a device command to be complete, but it was already complete.",
    .completion_with_count_unset = "",
    .error_before_submission =
        "Attempting to set a device command to an error state, but it was never submitted.",
    .error_after_completion =
        "Attempting to set a device command to be complete, but it was already complete.",
    .destroyed_incomplete = "Destroying a device command that was not completed.",
    .destroyed_with_open_notifier =
        "Destroying a device command that did not close its notification pipe.",
    .destroyed_with_exception = "Caught an exception while destroying a device command.",
};

// These are two distinct exception objects. exception_ptr equality compares which object is held,
// so an end-of-sequence check can tell whether the first or the second error was kept.
const auto first_error = std::make_exception_ptr(std::runtime_error("first"));
const auto second_error = std::make_exception_ptr(std::runtime_error("second"));

// What a level offers the table: the four calls and what can be seen of its state.
struct level {
    virtual ~level() = default;
    // Sets how many children must finish before the level completes; the table only ever passes 0
    // to 3.
    virtual void set_count(std::uint64_t count) = 0;
    virtual void submit() = 0;
    // Reports one child finishing without error, which counts the outstanding children down by
    // one.
    virtual void child_done() = 0;
    // Reports a child finishing with an error. The table shows this counts down like child_done,
    // so with a count of 3 and one failure, two more done calls are still needed.
    virtual void child_failed(const std::exception_ptr& error) = 0;
    virtual bool complete() const = 0;
    virtual std::exception_ptr error() const = 0;
    // The level's announcement of completion: its notifier, or what its parent heard.
    virtual bool announced() const = 0;
};

// Drives a logical operation, here a free_memory request over a one-element float memory, whose
// children are physical operations.
struct logical_level : level {
    std::shared_ptr<logical_ir::logical_operation> operation =
        logical_ir::free_memory::create(make_memory(float_type, 1));
    void set_count(std::uint64_t count) override { operation->set_physical_operation_count(count); }
    void submit() override { operation->set_submitted(); }
    void child_done() override { operation->physical_operation_complete(); }
    void child_failed(const std::exception_ptr& e) override { operation->set_error(e); }
    bool complete() const override { return operation->is_complete(); }
    std::exception_ptr error() const override { return operation->get_error(); }
    // The logical operation announces completion by closing its notifier, so this turns true in
    // the same step as complete().
    bool announced() const override { return operation->get_notifier().is_closed(); }
};

// The parent waits for this one step, so it completes exactly when the step reports; a second
// report would be refused by the parent and fail the row.
struct physical_level : level {
    std::shared_ptr<logical_ir::logical_operation> parent = make_waiting_parent();
    std::shared_ptr<fake_device> device = std::make_shared<fake_device>();
    std::shared_ptr<physical_ir::physical_operation> operation =
        physical_ir::free_host_memory::create(parent, device, std::make_shared<host_memory>());
    void set_count(std::uint64_t count) override { operation->set_device_command_count(count); }
    void submit() override { operation->set_submitted(); }
    void child_done() override { operation->device_command_complete(); }
    void child_failed(const std::exception_ptr& e) override { operation->set_error(e); }
    bool complete() const override { return operation->is_complete(); }
    // Besides returning the step's error, this checks that the parent holds the very same one. An
    // error reported on the step must therefore reach the parent, and a clean run must leave both
    // empty.
    std::exception_ptr error() const override {
        EXPECT_EQ(parent->get_error(), operation->get_error());
        return operation->get_error();
    }
    // The parent waits on this one step, so the parent's completion is the only sign that the step
    // reported.
    bool announced() const override { return parent->is_complete(); }
};

// The leaf is built with its one child already counted, so it never needs set_count. Its count
// texts are empty because no leaf sequence calls it.
struct leaf_level : level {
    operation_state state{leaf_texts, 1};
    void set_count(std::uint64_t count) override { state.set_child_count(count); }
    void submit() override { state.set_submitted(); }
    // finish_child with no error is a clean finish. With an error, the same call also counts the
    // child down and keeps only the first error.
    void child_done() override { state.finish_child(nullptr); }
    void child_failed(const std::exception_ptr& e) override { state.finish_child(e); }
    bool complete() const override { return state.is_complete(); }
    std::exception_ptr error() const override { return state.get_error(); }
    bool announced() const override { return state.get_notifier().is_closed(); }
};

// Each count is a separate call because a step holds only a call and no argument. fail_first and
// fail_second hand over the two distinct errors above.
enum class call { count_0, count_1, count_2, count_3, submit, done, fail_first, fail_second };

struct step {
    call what;
    // A pointer to a member of operation_state_texts, resolved in play against the playing level's
    // own texts.
    text refusal = nullptr;  // the level's refusal text, or nullptr when accepted
    // The expected value of both complete() and announced() after the step runs, whether the step
    // was refused or accepted.
    bool complete_after = false;
};

struct sequence {
    const char* name;
    std::vector<step> steps;
    // Checked only once, after the last step; nullptr means the level kept no error.
    std::exception_ptr error_at_end;
};

// Turns one table call into a call on the level. Each case returns the void call directly, so no
// case falls through.
void run(level& subject, call what) {
    switch (what) {
    case call::count_0:
        return subject.set_count(0);
    case call::count_1:
        return subject.set_count(1);
    case call::count_2:
        return subject.set_count(2);
    case call::count_3:
        return subject.set_count(3);
    case call::submit:
        return subject.submit();
    case call::done:
        return subject.child_done();
    case call::fail_first:
        return subject.child_failed(first_error);
    case call::fail_second:
        return subject.child_failed(second_error);
    }
}

// Runs the steps in order on one subject, whose state carries over from each step to the next.
void play(level& subject, const operation_state_texts& texts, const sequence& played) {
    SCOPED_TRACE(played.name);
    for (std::size_t i = 0; i < played.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const step& current = played.steps[i];
        // For example, &S::count_set_twice played by the logical level expects
        // logical_texts.count_set_twice. An accepted step expects the text "no exception" instead.
        const std::string expected = current.refusal ? texts.*current.refusal : "no exception";
        // The message of any std::logic_error the step throws must equal the expected text. A
        // refusal with the wrong wording fails the step, and so does an unexpected acceptance.
        EXPECT_EQ(message_of<std::logic_error>([&] { run(subject, current.what); }), expected);
        // Completion and announcement are checked after every step, refused ones included. Both
        // must therefore turn true in the same step, and neither may change on a refusal.
        EXPECT_EQ(subject.complete(), current.complete_after);
        EXPECT_EQ(subject.announced(), current.complete_after);
    }
    // For example, "second error" fails with first_error and then with second_error twice, yet
    // must still hold first_error at the end.
    EXPECT_EQ(subject.error(), played.error_at_end);
}

using S = operation_state_texts;

// Sequences of the two counting levels.
const std::vector<sequence> counted_sequences{
    {"count 0",
     {{call::count_0}, {call::submit}, {call::done, &S::completion_with_count_zero}},
     nullptr},
    {"count 3, an error after the first child",
     {{call::count_3},
      {call::submit},
      {call::done},
      {call::fail_first},
      {call::done, nullptr, true},
      {call::done, &S::completion_with_count_zero, true},
      {call::fail_second, nullptr, true}},
     first_error},
    {"second error",
     {{call::count_3},
      {call::submit},
      {call::fail_first},
      {call::fail_second},
      {call::done, nullptr, true},
      {call::fail_second, nullptr, true}},
     first_error},
    {"error after success",
     {{call::count_1},
      {call::submit},
      {call::done, nullptr, true},
      {call::fail_first, &S::error_after_completion, true}},
     nullptr},
    {"child before submission",
     {{call::count_2},
      {call::done, &S::completion_before_submission},
      {call::fail_first, &S::error_before_submission},
      {call::submit},
      {call::count_1, &S::count_after_submission},
      {call::submit, &S::submitted_twice}},
     nullptr},
    {"count twice", {{call::count_2}, {call::count_2, &S::count_set_twice}}, nullptr},
    {"submitted without a count",
     {{call::submit},
      {call::done, &S::completion_with_count_unset},
      {call::fail_first, &S::completion_with_count_unset}},
     nullptr},
};

// Sequences of a leaf, which is its own only child.
const std::vector<sequence> leaf_sequences{
    {"done before submission",
     {{call::done, &S::completion_before_submission},
      {call::fail_first, &S::error_before_submission}},
     nullptr},
    {"submitted twice", {{call::submit}, {call::submit, &S::submitted_twice}}, nullptr},
    {"done twice",
     {{call::submit},
      {call::done, nullptr, true},
      {call::done, &S::completion_with_count_zero, true}},
     nullptr},
    {"error twice",
     {{call::submit}, {call::fail_first, nullptr, true}, {call::fail_second, nullptr, true}},
     first_error},
    {"error after done",
     {{call::submit},
      {call::done, nullptr, true},
      {call::fail_first, &S::error_after_completion, true}},
     nullptr},
    {"done after error",
     {{call::submit},
      {call::fail_first, nullptr, true},
      {call::done, &S::completion_with_count_zero, true}},
     first_error},
};

// Each row gets a fresh subject, so no row sees state left by the one before. In "count 3, an
// error after the first child", done leaves 2 and fail_first leaves 1. The next done reaches 0 and
// completes. A further done is then refused with completion_with_count_zero, while fail_second is
// accepted and leaves first_error in place. After a clean completion, as in "error after success",
// an error is refused instead.
TEST(OperationStateTest, LogicalOperationsFollowTheTable) {
    for (const auto& played : counted_sequences) {
        logical_level subject;
        play(subject, logical_texts, played);
    }
}

// These are the same rows as for the logical level. The waiting parent refuses a second report, so
// every row passing shows each step reports to its parent at most once.
TEST(OperationStateTest, PhysicalOperationsFollowTheTableAndReportToTheirParentOnce) {
    for (const auto& played : counted_sequences) {
        physical_level subject;
        play(subject, physical_texts, played);
    }
}

// In the leaf rows, a done after an error is refused as already complete. A second error, by
// contrast, is accepted and the first is kept.
TEST(OperationStateTest, ALeafFinishesItselfOnceWithItsFirstError) {
    for (const auto& played : leaf_sequences) {
        leaf_level subject;
        play(subject, leaf_texts, played);
    }
}

}  // namespace
}  // namespace norvel::talvo::library
