#include "objects/notifier.h"

#include <chrono>
#include <stdexcept>
#include <thread>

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
    std::lock_guard wait_any_lock(get_wait_any_mutex());
    std::lock_guard own_lock(internals_->mutex);
    if (internals_->closed) {
        throw std::logic_error(
            "Attempting to call notify on a notifier that has its notification pipe closed.");
    }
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
    std::lock_guard own_lock(internals_->mutex);
    return internals_->closed;
}

void notifier::wait(const std::function<bool()>& predicate) const {
    // A hand-over between an application thread and a device's worker often completes sooner
    // than a sleeping thread takes to wake (tens of microseconds on a virtual machine), so the
    // wait first polls for a bounded while, giving the processor away on every turn.
    const auto stop_polling = std::chrono::steady_clock::now() + polling_before_sleep;
    std::unique_lock own_lock(internals_->mutex);
    if (internals_->closed)
        return;
    if (!predicate)
        throw std::bad_function_call();
    while (!internals_->closed && !predicate()) {
        if (std::chrono::steady_clock::now() >= stop_polling) {
            internals_->condition.wait(own_lock);
            return;
        }
        own_lock.unlock();
        std::this_thread::yield();
        own_lock.lock();
    }
}

void notifier::wake_wait_any() const {
    for (const auto& condition : internals_->wait_any_notifiers)
        condition->notify_all();
}

}  // namespace norvel::talvo::library
