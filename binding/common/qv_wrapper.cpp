/*
 * Implements libqv's exceptions and check_result, which maps a libqv status onto them: success
 * returns, the two known failure statuses get their own classes, and any other status becomes
 * unknown_error carrying that status.
 */
#include "common/qv_wrapper.h"

#include <utility>

namespace qv {

qv_error::qv_error(std::string message, std::int32_t code)
    : message_(std::move(message)), code_(code) {}

const char* qv_error::what() const noexcept {
    return message_.c_str();
}

std::int32_t qv_error::code() const noexcept {
    return code_;
}

invalid_command_id::invalid_command_id()
    : recoverable_error("Invalid command ID provided to capability call.", QV_INVALID_COMMAND_ID) {}

// Keeps QV_UNRECOVERABLE_ERROR as the code, with an empty what().
unrecoverable_error::unrecoverable_error() : qv_error("", QV_UNRECOVERABLE_ERROR) {}

unrecoverable_error::unrecoverable_error(std::string message, std::int32_t code)
    : qv_error(std::move(message), code) {}

// code() then returns the status itself, not QV_UNRECOVERABLE_ERROR.
unknown_error::unknown_error(std::int32_t status)
    : unrecoverable_error("Unknown error code returned by libqv.", status) {}

void check_result(std::int32_t status) {
    switch (status) {
    case QV_SUCCESS:
        return;
    case QV_INVALID_COMMAND_ID:
        throw invalid_command_id();
    case QV_UNRECOVERABLE_ERROR:
        throw unrecoverable_error();
    default:
        throw unknown_error(status);
    }
}

}  // namespace qv
