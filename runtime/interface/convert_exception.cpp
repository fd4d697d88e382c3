/*
 * Turns a caught exception into the status and error handle the C interface returns.
 * convert_to_status rethrows the pointer, classifies it with kind_of, builds an error object,
 * hangs the nested chain under it through attach_nested_errors, and registers it with the bridge.
 * The status comes from status_of; std::bad_alloc takes a fixed status with no object, and any
 * throw while building or registering becomes -1.
 */
#include <new>
#include <stdexcept>

#include "interface/error_conversion.h"
#include "interface/talvo_singleton.h"

namespace norvel::talvo::library {

namespace {

// The first matching class in the order a chain of handlers would try them: the more derived
// standard classes before their bases.
exception_kind kind_of(const std::exception& caught) noexcept {
    // std::invalid_argument, std::length_error and std::out_of_range derive from std::logic_error,
    // so they must be tested before it or all three would report logic_error.
    if (dynamic_cast<const std::invalid_argument*>(&caught) != nullptr)
        return exception_kind::invalid_argument;
    if (dynamic_cast<const std::length_error*>(&caught) != nullptr)
        return exception_kind::length_error;
    if (dynamic_cast<const std::out_of_range*>(&caught) != nullptr)
        return exception_kind::out_of_range;
    if (dynamic_cast<const std::logic_error*>(&caught) != nullptr)
        return exception_kind::logic_error;
    if (dynamic_cast<const std::runtime_error*>(&caught) != nullptr)
        return exception_kind::runtime_error;
    return exception_kind::other_standard;
}

// Logic errors are the caller's fault (-3); everything else failed on the way (-4).
std::int64_t status_of(exception_kind kind) noexcept {
    switch (kind) {
    case exception_kind::logic_error:
    case exception_kind::invalid_argument:
    case exception_kind::length_error:
        return -3;
    // std::out_of_range, though a logic error, lands here with -4, as do runtime, other standard
    // and non-standard exceptions.
    default:
        return -4;
    }
}

}  // namespace

std::shared_ptr<error_object> make_error_object(exception_kind kind, const char* message) {
    return std::make_shared<error_object>(static_cast<std::uint64_t>(kind), message);
}

void attach_nested_errors(const std::exception& caught,
                          const std::shared_ptr<error_object>& parent) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&caught);
    // Made outside any handler, a nested exception carries nothing to rethrow.
    if (nested == nullptr || nested->nested_ptr() == nullptr)
        return;
    try {
        // Rethrowing is the only way to reach the held exception; each caught level becomes a
        // child of the previous one and the walk recurses into it.
        nested->rethrow_nested();
    } catch (const std::exception& inner) {
        const std::shared_ptr<error_object> child =
            parent->set_nested_error(static_cast<std::uint64_t>(kind_of(inner)), inner.what());
        attach_nested_errors(inner, child);
    } catch (...) {
        // A non-standard inner exception has no chain to follow, so the walk ends here.
        parent->set_nested_error(static_cast<std::uint64_t>(exception_kind::non_standard),
                                 "Unknown exception.");
    }
}

std::pair<std::int64_t, talvo_abi_error_s*> convert_to_status(abi_bridge& bridge,
                                                              std::exception_ptr error) noexcept {
    if (error == nullptr)
        return {0, nullptr};
    // The outer try catches what the handlers throw: a std::bad_alloc while copying the message
    // gives -1, not -2, because only the original error reaches the inner bad_alloc handler.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            return {-2, nullptr};
        } catch (const std::exception& caught) {
            const exception_kind kind = kind_of(caught);
            const std::shared_ptr<error_object> object = make_error_object(kind, caught.what());
            attach_nested_errors(caught, object);
            return {status_of(kind), bridge.register_error(object)};
        } catch (...) {
            const std::shared_ptr<error_object> object =
                make_error_object(exception_kind::non_standard, "Uknown exception");
            return {status_of(exception_kind::non_standard), bridge.register_error(object)};
        }
    } catch (...) {
        // The conversion failed: the half-made object goes, no handle is handed out.
        return {-1, nullptr};
    }
}

std::pair<std::int64_t, talvo_abi_error_s*> talvo_singleton::convert_exception(
    std::exception_ptr error) noexcept {
    return convert_to_status(bridge_, std::move(error));
}

}  // namespace norvel::talvo::library
