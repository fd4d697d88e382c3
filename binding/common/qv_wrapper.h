// The binding's client layer over libqv: shared ownership of call handles, the exceptions for
// libqv's own statuses and the status check.
//
// Every capability call goes through qv::call, which checks libqv's status before anything
// else; only after it returned may the caller read the argument block, starting with the
// OpenCL status that the block holds (internal::checked_call in common/checked_call.h does
// both steps).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "common/export.h"
#include "libqv.h"

namespace qv {

class NORVEL_QUARN_API qv_error : public std::exception {
public:
    qv_error(std::string message, std::int32_t code);
    const char* what() const noexcept override;
    std::int32_t code() const noexcept;

private:
    std::string message_;
    std::int32_t code_;
};

// Failures after which the same handle can still be used.
class NORVEL_QUARN_API recoverable_error : public qv_error {
public:
    using qv_error::qv_error;
};

// libqv status -2: the device's command table has no such id.
class NORVEL_QUARN_API invalid_command_id : public recoverable_error {
public:
    invalid_command_id();
};

// libqv status -1, with an empty message.
class NORVEL_QUARN_API unrecoverable_error : public qv_error {
public:
    unrecoverable_error();

protected:
    unrecoverable_error(std::string message, std::int32_t code);
};

// Any status libqv is not documented to return; the status is the code.
class NORVEL_QUARN_API unknown_error : public unrecoverable_error {
public:
    explicit unknown_error(std::int32_t status);
};

// Returns for QV_SUCCESS, throws the matching exception above for anything else.
NORVEL_QUARN_API void check_result(std::int32_t status);

// Shared owner of one libqv call handle; the last owner closes it with qv_close_call_handle.
class NORVEL_QUARN_API call_handle {
public:
    call_handle() noexcept = default;

    // Adopts a handle fresh from qv_create_call_handle. Should the ownership record not be
    // allocated, the handle is closed before the exception leaves.
    explicit call_handle(qv_call_handle* adopted) : handle_(adopted, qv_close_call_handle) {}

    qv_call_handle* get() const noexcept { return handle_.get(); }

private:
    std::shared_ptr<qv_call_handle> handle_;
};

// Runs one capability call with the block filled by the caller and checks libqv's status.
// When this returns, libqv has run the OpenCL function and the block holds its results.
template <typename Block>
void call(const call_handle& handle, std::uint64_t command_id, Block& block) {
    check_result(qv_call_capability(handle.get(), command_id, &block, nullptr));
}

}  // namespace qv
