// A capability call followed by the check of the OpenCL status it left in the block.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "common/check_error.h"
#include "common/qv_wrapper.h"

namespace norvel::quarn::internal {

// Functions that create an object report through errcode_ret, which lands in `error`.
template <typename Block>
concept reports_error_field = requires(Block& block) {
    { block.error } -> std::convertible_to<std::int32_t>;
};

// Functions that return a status leave it in a 32-bit `result`.
template <typename Block>
concept reports_status_result = requires(Block& block) {
    requires std::same_as<std::remove_cvref_t<decltype(block.result)>, std::int32_t>;
};

// Runs the call and throws for a failed libqv call (qv::check_result) or, after a successful
// one, for a failed OpenCL status (check_error). The block is read only once libqv succeeded.
// Blocks without an OpenCL status (address lookups, clSVMFree) use qv::call directly.
template <typename Block>
requires reports_error_field<Block> || reports_status_result<Block>
void checked_call(const qv::call_handle& handle, std::uint64_t command_id, Block& block) {
    qv::call(handle, command_id, block);
    if constexpr (reports_error_field<Block>) {
        check_error(block.error);
    } else {
        check_error(block.result);
    }
}

}  // namespace norvel::quarn::internal
