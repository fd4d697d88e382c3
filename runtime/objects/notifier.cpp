#include "objects/notifier.h"

#include <stdexcept>

#include "objects/logger.h"

namespace norvel::talvo::library {

namespace internal {

notifier_internals::~notifier_internals() {
    if (!wait_any_notifiers.empty())
        log_warning("Destroying notifier internals, but wait_any_notifiers set is non-empty.");
    if (!closed) {
        log_warning(
            "Destroying notifier that was never closed.  The notifier should have been closed.");
    }
}

}  // namespace internal

namespace {

// Constant-initialised with a trivial destructor: usable from any static constructor or
// destructor of the process.
constinit std::mutex wait_any_mutex;

}  // namespace

std::mutex& get_wait_any_mutex() noexcept {
    return wait_any_mutex;
}

notifier::notifier() : internals_(std::make_shared<internal::notifier_internals>()) {}

void notifier::notify() {
    if (internals_->closed) {
        throw std::logic_error(
            "Attempting to call notify on a notifier that has its notification pipe closed.");
    }
    // The owner changed the waiters' state under its lock before this: a waiter that counted
    // itself after that sees the state in its predicate, one that counted itself before is
    // seen here (both sequentially consistent), so skipping while none sleeps loses no wake-up.
    if (internals_->sleepers == 0)
        return;
    std::lock_guard wait_any_lock(get_wait_any_mutex());
    std::lock_guard own_lock(internals_->mutex);
    wake_wait_any();
    internals_->condition.notify_all();
}

void notifier::close() {
    std::lock_guard wait_any_lock(get_wait_any_mutex());
    std::lock_guard own_lock(internals_->mutex);
    internals_->closed = true;
    wake_wait_any();
    internals_->condition.notify_all();
}

bool notifier::is_closed() const {
    return internals_->closed;
}

void notifier::wait(const std::function<bool()>& predicate) const {
    if (internals_->closed)
        return;
    if (!predicate)
        throw std::bad_function_call();
    // No polling first: on a loaded machine a thread that spins or yields keeps the processor
    // from the very thread it waits for, and on any machine it doubles the processor time of a
    // request; a sleeping thread is woken promptly.
    std::unique_lock own_lock(internals_->mutex);
    ++internals_->sleepers;
    if (!internals_->closed && !predicate())
        internals_->condition.wait(own_lock);
    --internals_->sleepers;
}

void notifier::wake_wait_any() const {
    for (const auto& condition : internals_->wait_any_notifiers)
        condition->notify_all();
}

}  // namespace norvel::talvo::library
