// Definitions of the cl_khr_il_program program functions. Included only by the compiled part
// of each version's il_program family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/check_error.h"
#include "common/info_shape_errors.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/il_program_extension.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic::cl_khr_il_program {

namespace detail {

inline constexpr std::uint32_t program_il_query = 0x1169;  // CL_PROGRAM_IL_KHR

using create_program_with_il_entry = _qv_cl_program* (*)(_qv_cl_context* context, const void* il,
                                                         std::size_t length,
                                                         std::int32_t* errcode_ret);

// The address the platform gives for an extension function, null when it has none; looked up
// through the call handle of the object in hand, never cached.
template <typename Traits>
void* extension_function_address(const qv::call_handle& call_handle,
                                 const typename Traits::platform& platform,
                                 const std::string& name) {
    qv::argument_blocks::clGetExtensionFunctionAddressForPlatform block{};
    block.platform = raw::get_raw_handle(platform);
    block.func_name = name.c_str();
    qv::call(call_handle,
             Traits::command_id(qv::opencl_function::clGetExtensionFunctionAddressForPlatform),
             block);
    return block.result;
}

}  // namespace detail

template <typename Traits>
typename Traits::program create_program_with_il(const typename Traits::context& context,
                                                const void* il, std::uint64_t length) {
    const qv::call_handle& call_handle = raw::get_call_handle(context);
    void* const address = detail::extension_function_address<Traits>(
        call_handle, context.get_platform(), "clCreateProgramWithILKHR");
    if (address == nullptr) {
        throw std::logic_error(
            "Failed to extract clCreateProgramWithILKHR function address, is the "
            "cl_khr_il_program extension actually supported?");
    }
    const auto entry = reinterpret_cast<detail::create_program_with_il_entry>(address);
    std::int32_t error = 0;
    _qv_cl_program* const made = entry(raw::get_raw_handle(context), il, length, &error);
    quarn::internal::check_error(error);
    return typename Traits::program(call_handle, made, typename Traits::take_ownership{});
}

// An intermediate language has no terminator: every byte the program reports is kept.
template <typename Traits>
std::string get_program_il(const typename Traits::program& program) {
    const auto call = info_call(program);
    std::size_t size = 0;
    call(detail::program_il_query, 0, nullptr, &size);
    if (size == 0) {
        return {};
    }
    std::string il(size, '\0');
    std::size_t fetched = 0;
    call(detail::program_il_query, size, il.data(), &fetched);
    if (fetched != size) {
        quarn::internal::throw_result_size_changed();
    }
    return il;
}

}  // namespace norvel::quarn::generic::cl_khr_il_program
