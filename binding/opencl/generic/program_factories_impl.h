// Member definitions of the context's program factories. Included only by the compiled part
// of each version's program family, which instantiates them once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/checked_call.h"
#include "common/string_helpers.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/program_factories.h"
#include "opencl/generic/raw_handles.h"

namespace norvel::quarn::generic {

namespace detail {

// Runs a create call on the context and adopts the program it made.
template <qv::opencl_function Function, typename Traits, typename Block>
typename Traits::program create_program(const program_factories<Traits>& factories, Block& block) {
    // The factories are a base of the context class, so this downcast reaches the context whose
    // call handle and raw handle every create call uses.
    const auto& context = static_cast<const typename Traits::context&>(factories);
    const qv::call_handle& call_handle = raw::get_call_handle(context);
    // The context field is filled here for every create block, so each factory sets only the
    // fields of its own call on a value-initialized block.
    block.context = raw::get_raw_handle(context);
    qv::call(call_handle, Traits::command_id(Function), block);
    // A failure with a null result skips this branch and throws at the check below, with nothing
    // to give back.
    if (block.error != 0 && block.result != nullptr) {
        // A failed link still hands back a program (for its log); it is given back before the
        // error leaves.
        const typename Traits::program failed(call_handle, block.result,
                                              typename Traits::take_ownership{});
        quarn::internal::check_error(block.error);
    }
    // On success the result is adopted with take_ownership, so the reference OpenCL returned
    // becomes the program's own and is not retained a second time.
    quarn::internal::check_error(block.error);
    return typename Traits::program(call_handle, block.result, typename Traits::take_ownership{});
}

}  // namespace detail

template <typename Traits>
typename Traits::program program_factories<Traits>::create_program_from_source(
    const std::string& source) {
    // Only the pointer goes on, with no length, so a source holding a NUL character is cut at it.
    return create_program_from_source(source.c_str());
}

template <typename Traits>
typename Traits::program program_factories<Traits>::create_program_from_source(const char* source) {
    // A single source string; the block is value-initialized, so only count and strings are set
    // and the string's terminating NUL ends it.
    const char* strings[] = {source};
    qv::argument_blocks::clCreateProgramWithSource block{};
    block.count = 1;
    block.strings = strings;
    return detail::create_program<qv::opencl_function::clCreateProgramWithSource>(*this, block);
}

template <typename Traits>
typename Traits::program program_factories<Traits>::create_program_from_binary(
    const std::vector<device_binary<Traits>>& binaries) {
    // With no binaries, num_devices would be zero and the three arrays below empty; a logic_error
    // is thrown instead.
    if (binaries.empty()) {
        throw std::logic_error(
            "Cannot create a device binary from an empty collection of binaries.");
    }
    // Three parallel arrays: index i of each describes binaries[i]. The starts point into the
    // caller's byte vectors, which stay alive because binaries is held by reference through the
    // call.
    std::vector<_qv_cl_device_id*> devices;
    std::vector<const unsigned char*> starts;
    std::vector<std::size_t> lengths;
    for (const device_binary<Traits>& binary : binaries) {
        devices.push_back(raw::get_raw_handle(binary.device));
        starts.push_back(binary.binary.data());
        lengths.push_back(binary.binary.size());
    }
    qv::argument_blocks::clCreateProgramWithBinary block{};
    // The count is narrowed to the block's 32-bit field; the three arrays all have this same
    // length.
    block.num_devices = static_cast<std::uint32_t>(binaries.size());
    block.device_list = devices.data();
    block.lengths = lengths.data();
    block.binaries = starts.data();
    return detail::create_program<qv::opencl_function::clCreateProgramWithBinary>(*this, block);
}

// The names are joined with semicolons into one string, and both that string and the raw device
// handles live in locals until the call returns.
template <typename Traits>
typename Traits::program program_factories<Traits>::create_program_from_builtin_kernels(
    const std::vector<typename Traits::device>& devices,
    const std::vector<std::string>& kernel_names) requires present_in<Traits, v1_2, v2_2> {
    const std::string names = quarn::internal::join_semicolon(kernel_names);
    const std::vector<_qv_cl_device_id*> ids = raw_handles(devices);
    qv::argument_blocks::clCreateProgramWithBuiltInKernels block{};
    block.num_devices = static_cast<std::uint32_t>(ids.size());
    block.device_list = array_or_null(ids);
    block.kernel_names = names.c_str();
    return detail::create_program<qv::opencl_function::clCreateProgramWithBuiltInKernels>(*this,
                                                                                          block);
}

// A link that fails but still returns a program has that program given back inside create_program
// before the error is thrown, so the caller never holds a failed link's program.
template <typename Traits>
typename Traits::program program_factories<Traits>::link_programs(
    const std::vector<typename Traits::device>& devices,
    const std::vector<typename Traits::program>& programs, const std::string& options,
    program_notify notify, void* user_data) requires present_in<Traits, v1_2, v2_2> {
    const std::vector<_qv_cl_program*> inputs = raw_handles(programs);
    const std::vector<_qv_cl_device_id*> ids = raw_handles(devices);
    qv::argument_blocks::clLinkProgram block{};
    block.num_devices = static_cast<std::uint32_t>(ids.size());
    block.device_list = array_or_null(ids);
    block.options = options.c_str();
    block.num_input_programs = static_cast<std::uint32_t>(inputs.size());
    block.input_programs = array_or_null(inputs);
    block.pfn_notify = notify;
    block.user_data = user_data;
    return detail::create_program<qv::opencl_function::clLinkProgram>(*this, block);
}

// The IL bytes go by pointer and length with no terminator, so zero bytes may appear anywhere in
// the vector.
template <typename Traits>
typename Traits::program program_factories<Traits>::create_program_from_il(
    const std::vector<unsigned char>& il) requires present_in<Traits, v2_1, v2_2> {
    qv::argument_blocks::clCreateProgramWithIL block{};
    block.il = il.data();
    block.length = il.size();
    return detail::create_program<qv::opencl_function::clCreateProgramWithIL>(*this, block);
}

}  // namespace norvel::quarn::generic
