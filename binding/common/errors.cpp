/*
 * Defines the exception family's constructors and accessors. Each per-status class from
 * error_classes.def gets a default constructor that hands its base the status's sentence and its
 * own error_code, so what() and code() always describe the same status.
 */
#include "common/errors.h"

#include "common/error_string.h"

namespace norvel::quarn::common {

error::error(const std::string& message) : message_(message) {}

const char* error::what() const noexcept {
    return message_.c_str();
}

opencl_error::opencl_error(const std::string& message, error_code code)
    : error(message), code_(code) {}

const error_code& opencl_error::code() const noexcept {
    return code_;
}

logic_error::logic_error(const std::string& message, error_code code)
    : opencl_error(message, code) {}

runtime_error::runtime_error(const std::string& message, error_code code)
    : opencl_error(message, code) {}

// The raw number has no error_code name, so value() keeps it, and the message shows it in decimal,
// e.g. -9999 gives "Unknown OpenCL Error Code: -9999".
unknown_opencl_error::unknown_opencl_error(std::int32_t code)
    : error("Unknown OpenCL Error Code: " + std::to_string(code)), value_(code) {}

std::int32_t unknown_opencl_error::value() const noexcept {
    return value_;
}

bad_implementation::bad_implementation(const std::string& message) : error(message) {}

#define NORVEL_QUARN_ERROR_CLASS(status, name, base, text) \
    name::name() : base(get_error_string(error_code::name), error_code::name) {}
#include "common/error_classes.def"

}  // namespace norvel::quarn::common
