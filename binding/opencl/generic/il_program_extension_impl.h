// Definitions of the cl_khr_il_program program functions. Included only by the compiled part
// of each version's il_program family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/check_error.h"
#include "common/info_shape_errors.h"
#include "opencl/generic/extension_lookup.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/il_program_extension.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic::cl_khr_il_program {

namespace detail {

using create_program_with_il_entry = _qv_cl_program* (*)(_qv_cl_context* context, const void* il,
                                                         std::size_t length,
                                                         std::int32_t* errcode_ret);

}  // namespace detail

template <typename Traits>
typename Traits::program create_program_with_il(const typename Traits::context& context,
                                                const void* il, std::uint64_t length) {
    // The address is looked up by name on the context's platform. entry_point turns it into the
    // typed pointer, and the message is what a missing entry point reports.
    const auto entry = extensions::entry_point<detail::create_program_with_il_entry>(
        extensions::entry_point_address<Traits>(context, "clCreateProgramWithILKHR"),
        "Failed to extract clCreateProgramWithILKHR function address, is the "
        "cl_khr_il_program extension actually supported?");
    std::int32_t error = 0;
    // The call goes straight to the extension function, not through libqv. The 64-bit length is
    // narrowed to std::size_t here, and OpenCL writes its status into error.
    _qv_cl_program* const made = entry(raw::get_raw_handle(context), il, length, &error);
    // The status is checked before anything is wrapped, so a failed creation never reaches the
    // program constructor.
    quarn::internal::check_error(error);
    // take_ownership adopts the reference that clCreateProgramWithILKHR returned instead of adding
    // one. The call handle of the context goes with it for later calls.
    return typename Traits::program(raw::get_call_handle(context), made,
                                    typename Traits::take_ownership{});
}

// An intermediate language has no terminator: every byte the program reports is kept.
template <typename Traits>
std::string get_program_il(const typename Traits::program& program) {
    const auto call = info_call(program);
    std::size_t size = 0;
    // With a size of zero and a null buffer, this first call only reports how many bytes the
    // intermediate language takes.
    call(generic::cl::program_il, 0, nullptr, &size);
    // A program without intermediate language reports zero bytes and gets an empty string, with no
    // second call.
    if (size == 0) {
        return {};
    }
    // The string holds exactly size bytes and no slot for a terminator. Any zero bytes inside the
    // language stay in the result.
    std::string il(size, '\0');
    std::size_t fetched = 0;
    call(generic::cl::program_il, size, il.data(), &fetched);
    // If the intermediate language changed between the two calls (say 1024 bytes at first, 512
    // fetched), an error is raised instead of returning a string of the wrong length.
    if (fetched != size) {
        quarn::internal::throw_result_size_changed();
    }
    return il;
}

}  // namespace norvel::quarn::generic::cl_khr_il_program
