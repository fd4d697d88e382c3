// The exception family of the OpenCL binding, shared by every OpenCL version:
//
//   std::exception
//     error                      holds the message
//       opencl_error             adds the OpenCL status
//         logic_error            base of the per-status classes of caller mistakes
//         runtime_error          base of the per-status classes of run-time conditions
//       unknown_opencl_error     a status without a class of its own; keeps the number
//       bad_implementation       the OpenCL implementation broke its contract
//
// logic_error and runtime_error are the binding's own: a handler for std::logic_error or
// std::runtime_error catches nothing of this family.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "common/error_code.h"
#include "common/export.h"

namespace norvel::quarn::common {

class NORVEL_QUARN_API error : public std::exception {
public:
    explicit error(const std::string& message);
    const char* what() const noexcept override;

private:
    std::string message_;
};

class NORVEL_QUARN_API opencl_error : public error {
public:
    opencl_error(const std::string& message, error_code code);
    const error_code& code() const noexcept;

private:
    error_code code_;
};

class NORVEL_QUARN_API logic_error : public opencl_error {
public:
    logic_error(const std::string& message, error_code code);
};

class NORVEL_QUARN_API runtime_error : public opencl_error {
public:
    runtime_error(const std::string& message, error_code code);
};

class NORVEL_QUARN_API unknown_opencl_error : public error {
public:
    explicit unknown_opencl_error(std::int32_t code);
    std::int32_t value() const noexcept;

private:
    std::int32_t value_;
};

class NORVEL_QUARN_API bad_implementation : public error {
public:
    explicit bad_implementation(const std::string& message);
};

// One class per OpenCL status; what() reads the status's fixed sentence.
#define NORVEL_QUARN_ERROR_CLASS(status, name, base, text) \
    class NORVEL_QUARN_API name : public base {            \
    public:                                                \
        name();                                            \
    };
#include "common/error_classes.def"

}  // namespace norvel::quarn::common
