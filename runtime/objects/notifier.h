// The runtime's one wake-up primitive: a closable signal that one party waits on and others
// nudge (notify) or shut for good (close). Copies share one state, so an owner can hand out
// copies to its waiters.
//
// Protocol: the owner of a state changes it under the state's own lock, releases that lock,
// and only then closes or notifies. A waiter loops while its condition is false, calling wait
// with a predicate that tests the same condition; the predicate runs under the notifier's
// mutex, which close and notify take before they wake anyone, so no wake-up is lost.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace norvel::talvo::library {

namespace internal {

class notifier_internals {
public:
    notifier_internals() = default;
    ~notifier_internals();
    notifier_internals(const notifier_internals&) = delete;
    notifier_internals& operator=(const notifier_internals&) = delete;

    std::condition_variable condition;
    // Guards the condition variable; taken to set the closed flag and to go to sleep.
    std::mutex mutex;
    std::atomic<bool> closed{false};
    // Bumped by every notify and close: a waiter spinning before it sleeps watches this alone.
    std::atomic<unsigned> wake_ups{0};
    // The threads between deciding to sleep and waking up; notify skips everything while none.
    std::atomic<int> sleepers{0};
    // Extra condition variables woken with this notifier's own, for waits on several notifiers
    // at once; guarded by the process-wide mutex. Nothing registers one yet, so it stays empty
    // (whoever does must count as a sleeper, or notify skips it).
    std::unordered_set<std::shared_ptr<std::condition_variable>> wait_any_notifiers;
};

}  // namespace internal

// Guards the wait_any_notifiers sets of all notifiers; taken before a notifier's own mutex.
std::mutex& get_wait_any_mutex() noexcept;

class notifier {
public:
    notifier();
    notifier(const notifier&) = default;
    notifier& operator=(const notifier&) = default;

    // Wakes every waiter without closing; takes no lock and makes no system call while no
    // waiter sleeps. A closed notifier throws std::logic_error.
    void notify();
    // Closes for good and wakes every waiter; closing again is allowed.
    void close();
    bool is_closed() const;
    // Returns at once when closed (without calling the predicate) or when the predicate holds;
    // otherwise waits for the next wake-up, which may be spurious: briefly spinning, then
    // asleep. The predicate runs under the notifier's mutex, so it must not call this notifier.
    void wait(const std::function<bool()>& predicate) const;

private:
    void wake_wait_any() const;

    std::shared_ptr<internal::notifier_internals> internals_;
};

}  // namespace norvel::talvo::library
