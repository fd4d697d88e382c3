#include "objects/notifier.h"

#include <chrono>
#include <stdexcept>

#include "objects/logger.h"
#include "objects/spare_processor.h"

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

// A small request's answer often comes within a hundred microseconds or so: waiting that long
// on a spare processor saves the sleep and wake-up of a hand-off, which cost more than the
// work itself. Measured on an idle machine, 50 saved little and 300 no more than this.
constexpr auto spin_limit = std::chrono::microseconds(150);

// Spins with the processor's pause hint until `counter` leaves `seen` (true) or the limit
// passes (false); reads the clock only every few rounds, as that costs more than a pause.
bool spin_while_unchanged(const std::atomic<unsigned>& counter, unsigned seen) {
    const auto deadline = std::chrono::steady_clock::now() + spin_limit;
    for (;;) {
        for (int round = 0; round < 64; ++round) {
            if (counter.load(std::memory_order_relaxed) != seen)
                return true;
            __builtin_ia32_pause();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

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
    ++internals_->wake_ups;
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
    ++internals_->wake_ups;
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
    // Read before the predicate: a notify that the predicate missed has bumped it since.
    const unsigned seen = internals_->wake_ups;
    {
        const std::lock_guard own_lock(internals_->mutex);
        if (internals_->closed || predicate())
            return;
    }
    if (has_spare_processor() && spin_while_unchanged(internals_->wake_ups, seen))
        return;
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
