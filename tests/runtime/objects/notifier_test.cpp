// The notifier: waits that return at once, a close that wakes a blocked waiter, the refusal of
// notify after close, turns handed between two threads without a lost wake-up, shared state
// between copies, and the warning of a notifier never closed.
#include "objects/notifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "log_in_child.h"

namespace {

using norvel::talvo::library::notifier;

// Once the notifier is closed, wait returns without looking at the predicate, so even an empty
// std::function does not throw here.
TEST(NotifierTest, WaitOnAClosedNotifierReturnsWithoutCallingThePredicate) {
    notifier signal;
    signal.close();
    signal.wait(std::function<bool()>());
    bool called = false;
    signal.wait([&] { return called = true; });
    EXPECT_FALSE(called);
}

// A predicate that already holds lets wait return on an open notifier. The close at the end keeps
// the destructor from warning.
TEST(NotifierTest, WaitReturnsAtOnceWhenThePredicateHolds) {
    notifier signal;
    signal.wait([] { return true; });
    signal.close();
}

// On an open notifier the predicate is called, so an empty one throws bad_function_call, and the
// throw leaves the notifier open.
TEST(NotifierTest, AnEmptyPredicateOnAnOpenNotifierThrows) {
    notifier signal;
    EXPECT_THROW(signal.wait(std::function<bool()>()), std::bad_function_call);
    EXPECT_FALSE(signal.is_closed());
    signal.close();
}

TEST(NotifierTest, CloseWakesABlockedWaiter) {
    notifier signal;
    std::atomic<bool> predicate_ran{false};
    // The thread holds its own copy, which shares state with signal, so closing signal is seen
    // through it. The loop ends only once that shared state is closed, whatever makes wait return.
    std::thread waiter([&, copy = signal] {
        while (!copy.is_closed()) {
            copy.wait([&] {
                predicate_ran = true;
                return false;
            });
        }
    });
    // The waiter's predicate runs under the notifier's mutex, so once it has run, close cannot
    // slip in before the waiter blocks.
    while (!predicate_ran)
        std::this_thread::yield();
    signal.close();
    waiter.join();
    // After close, wait skips the predicate, even though the waiter's predicate never held.
    bool called = false;
    signal.wait([&] { return called = true; });
    EXPECT_FALSE(called);
}

TEST(NotifierTest, NotifyWakesAWaiterThatThenSeesItsCondition) {
    notifier signal;
    std::atomic<bool> ready{false};
    // The while guard covers a notify that lands before the waiter starts: the predicate then
    // already holds, and wait returns without sleeping.
    std::thread waiter([&] {
        while (!ready)
            signal.wait([&] { return ready.load(); });
    });
    ready = true;
    signal.notify();
    waiter.join();
    signal.close();
}

// The main thread takes the even turns and the second thread the odd ones, each waiting until the
// count reaches its turn; 2000 rounds make 4000 turns in all.
TEST(NotifierTest, TwoThreadsHandingTurnsBackAndForthLoseNoWakeUp) {
    // Each notify races the other thread's way into its sleep; a lost wake-up hangs the test.
    notifier to_second;
    notifier to_first;
    std::mutex turns_mutex;
    int turns = 0;
    // turns is read and changed only under turns_mutex, because both threads and both predicates
    // touch it.
    const auto turns_now = [&] {
        const std::lock_guard lock(turns_mutex);
        return turns;
    };
    // The count goes up before the other side is notified, so a woken predicate already sees the
    // new turn.
    const auto take_turn = [&](notifier& other) {
        {
            const std::lock_guard lock(turns_mutex);
            ++turns;
        }
        other.notify();
    };
    constexpr int rounds = 2000;
    std::thread second([&] {
        for (int turn = 1; turn < 2 * rounds; turn += 2) {
            while (turns_now() < turn)
                to_second.wait([&] { return turns_now() >= turn; });
            take_turn(to_first);
        }
    });
    for (int turn = 0; turn < 2 * rounds; turn += 2) {
        while (turns_now() < turn)
            to_first.wait([&] { return turns_now() >= turn; });
        take_turn(to_second);
    }
    second.join();
    EXPECT_EQ(turns_now(), 2 * rounds);
    to_second.close();
    to_first.close();
}

// A notify before close is accepted. After close, notify throws logic_error with this text, while
// a second close does not throw and leaves the notifier closed.
TEST(NotifierTest, NotifyAfterCloseThrowsAndCloseAgainDoesNot) {
    notifier signal;
    signal.notify();
    signal.close();
    try {
        signal.notify();
        ADD_FAILURE() << "notify after close accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "Attempting to call notify on a notifier that has its notification pipe "
                     "closed.");
    }
    EXPECT_NO_THROW(signal.close());
    EXPECT_TRUE(signal.is_closed());
}

// A copy is another handle on the same state, not a separate notifier.
TEST(NotifierTest, CopiesShareOneState) {
    notifier first;
    const notifier second = first;
    first.close();
    EXPECT_TRUE(second.is_closed());
}

// The closed notifier adds nothing. The unclosed one and its copy share one state and together
// give a single warning, so the warning comes once per state, not once per handle.
TEST(NotifierTest, ANotifierNeverClosedWarnsOnceAndAClosedOneNothing) {
    const std::string log = norvel::talvo::library::warnings_logged_by([] {
        {
            notifier closed;
            closed.close();
        }
        {
            notifier never_closed;
            const notifier copy = never_closed;
        }
        return 0;
    });
    EXPECT_EQ(norvel::talvo::library::occurrences(
                  log,
                  "] [warning] Destroying notifier that was never closed.  The notifier "
                  "should have been closed.\n"),
              1u)
        << log;
}

}  // namespace
