// Member definitions of the program class. Included only through definitions.h by the source
// file of each version namespace, which instantiates the class once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/checked_call.h"
#include "common/error_code.h"
#include "common/errors.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/kernel.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/program.h"
#include "opencl/generic/raw_handles.h"

namespace norvel::quarn::generic {

// Each entry of program_getters.def becomes a const getter that reads the program info query
// through the named shape; query_name plays no part in this expansion, and the requires-clause
// limits the getter to versions first through last.
#define NORVEL_PROGRAM_GETTER(getter, query_name, query, shape, first, last)  \
    template <typename Traits>                                                \
    auto program<Traits>::getter() const->shape_result<shapes::shape, Traits> \
    requires present_in<Traits, first, last> {                                \
        return shapes::shape::read(*this, query);                             \
    }
// The build-info form reads through raw_info_call with the program and the given device, so each
// answer belongs to that one device.
#define NORVEL_PROGRAM_BUILD_GETTER(getter, query_name, query, shape, first, last)              \
    template <typename Traits>                                                                  \
    auto program<Traits>::getter(const typename Traits::device& device)                         \
        const->shape_result<shapes::shape, Traits>                                              \
    requires present_in<Traits, first, last> {                                                  \
        return shapes::shape::read(                                                             \
            quarn::internal::raw_info_call<Traits::index, quarn::internal::program_build_info>( \
                raw::get_call_handle(*this), raw::get_raw_handle(*this),                        \
                raw::get_raw_handle(device)),                                                   \
            query);                                                                             \
    }
#include "opencl/generic/program_getters.def"

template <typename Traits>
void program<Traits>::build(const std::vector<typename Traits::device>& devices,
                            const std::string& options, program_notify notify, void* user_data) {
    // The raw device handles stay in this local until the call returns, since the block holds only
    // a pointer into it.
    const std::vector<_qv_cl_device_id*> ids = raw_handles(devices);
    qv::argument_blocks::clBuildProgram block{};
    block.program = raw::get_raw_handle(*this);
    block.num_devices = static_cast<std::uint32_t>(ids.size());
    block.device_list = array_or_null(ids);
    block.options = options.c_str();
    block.pfn_notify = notify;
    block.user_data = user_data;
    qv::call(raw::get_call_handle(*this), Traits::command_id(qv::opencl_function::clBuildProgram),
             block);
    // The build status comes back in block.result. A build failure is not thrown, so the caller
    // can still read each device's build log through the build getters; every other non-zero
    // status goes to check_error.
    if (block.result != static_cast<std::int32_t>(common::error_code::build_program_failure)) {
        quarn::internal::check_error(block.result);
    }
}

template <typename Traits>
typename Traits::kernel program<Traits>::create_kernel(const std::string& name) {
    qv::argument_blocks::clCreateKernel block{};
    block.program = raw::get_raw_handle(*this);
    block.kernel_name = name.c_str();
    // checked_call throws on a failed status before the result is wrapped, so the kernel adopts
    // only a handle from a successful call, with no extra retain.
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clCreateKernel), block);
    return typename Traits::kernel(raw::get_call_handle(*this), block.result,
                                   typename Traits::take_ownership{});
}

// The count, then the handles. Every handle OpenCL made is owned by a kernel before anything
// can fail, so none is lost.
template <typename Traits>
std::vector<typename Traits::kernel> program<Traits>::create_all_kernels() {
    constexpr std::uint64_t command =
        Traits::command_id(qv::opencl_function::clCreateKernelsInProgram);
    // The first call passes no array and asks only for the count; the second fills an array of
    // exactly that size.
    std::uint32_t count = 0;
    qv::argument_blocks::clCreateKernelsInProgram counting{};
    counting.program = raw::get_raw_handle(*this);
    counting.num_kernels_ret = &count;
    quarn::internal::checked_call(raw::get_call_handle(*this), command, counting);
    // A program with no kernels returns an empty vector without making the second call.
    if (count == 0) {
        return {};
    }
    std::vector<_qv_cl_kernel*> handles(count, nullptr);
    qv::argument_blocks::clCreateKernelsInProgram filling{};
    filling.program = raw::get_raw_handle(*this);
    filling.num_kernels = count;
    filling.kernels = handles.data();
    quarn::internal::checked_call(raw::get_call_handle(*this), command, filling);

    std::vector<typename Traits::kernel> kernels;
    try {
        // Reserving is the one step here that can throw after OpenCL has made the handles; if it
        // does, each handle is wrapped in a temporary that takes ownership and gives it back as
        // its loop iteration ends, and the exception is rethrown.
        kernels.reserve(handles.size());
    } catch (...) {
        for (_qv_cl_kernel* handle : handles) {
            const typename Traits::kernel given_back(raw::get_call_handle(*this), handle,
                                                     typename Traits::take_ownership{});
        }
        throw;
    }
    // With the capacity reserved, emplace_back does not reallocate, so each handle moves into its
    // kernel in order.
    for (_qv_cl_kernel* handle : handles) {
        kernels.emplace_back(raw::get_call_handle(*this), handle,
                             typename Traits::take_ownership{});
    }
    return kernels;
}

template <typename Traits>
typename Traits::context program<Traits>::get_context() const {
    // create_reference makes the returned context take a reference of its own on the context
    // handle the program info reports.
    return
        typename Traits::context(raw::get_call_handle(*this),
                                 shapes::value<_qv_cl_context*>::read(*this, cl::program_context),
                                 typename Traits::create_reference{});
}

template <typename Traits>
std::vector<typename Traits::device> program<Traits>::get_devices() const {
    // The device handles come from the program_devices info array, and each is wrapped with the
    // program's call handle.
    return wrap_each<typename Traits::device>(
        raw::get_call_handle(*this),
        quarn::internal::get_info_array<_qv_cl_device_id*>(info_call(*this), cl::program_devices));
}

// OpenCL lists the sizes and fills the binaries in the order of the program's devices.
template <typename Traits>
std::vector<device_binary<Traits>> program<Traits>::binaries() const {
    std::vector<device_binary<Traits>> result;
    for (typename Traits::device& device : get_devices()) {
        // Each entry starts with its device and an empty binary, so entry i lines up with device i
        // and with sizes[i] below.
        result.push_back({std::move(device), {}});
    }
    const std::vector<std::size_t> sizes =
        quarn::internal::get_info_array<std::size_t>(info_call(*this), cl::program_binary_sizes);
    // A size list that does not match the device count would misalign the buffers, so
    // bad_implementation is raised before anything is written.
    if (sizes.size() != result.size()) {
        throw common::bad_implementation(
            "The number of binary sizes returned should be equal to the number of devices.");
    }
    std::vector<unsigned char*> destinations;
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i].binary.resize(sizes[i]);
        // A device with a zero-size binary gets a null destination, so OpenCL writes nothing for
        // it. For sizes {100, 0} the destinations are {the data of a 100-byte buffer, null}.
        destinations.push_back(sizes[i] == 0 ? nullptr : result[i].binary.data());
    }
    // The query's value is the array of destination pointers, so its size is the pointer count
    // times the pointer size: 16 bytes for two devices with 8-byte pointers.
    info_call (*this)(cl::program_binaries, destinations.size() * sizeof(unsigned char*),
                      array_or_null(destinations), nullptr);
    return result;
}

// The spec_size bytes at value go to OpenCL unchanged; the requires-clause limits this call to
// 2.2.
template <typename Traits>
void program<Traits>::set_specialization_constant_raw(std::uint32_t spec_id, std::uint64_t size,
                                                      const void* value) requires
    present_in<Traits, v2_2, v2_2> {
    qv::argument_blocks::clSetProgramSpecializationConstant block{};
    block.program = raw::get_raw_handle(*this);
    block.spec_id = spec_id;
    block.spec_size = size;
    block.spec_value = value;
    quarn::internal::checked_call(
        raw::get_call_handle(*this),
        Traits::command_id(qv::opencl_function::clSetProgramSpecializationConstant), block);
}

// A boolean specialization constant is one byte.
template <typename Traits>
void program<Traits>::set_specialization_constant(std::uint32_t spec_id, bool value) requires
    present_in<Traits, v2_2, v2_2> {
    const unsigned char byte = value ? 1 : 0;
    set_specialization_constant_raw(spec_id, sizeof(byte), &byte);
}

// The notify function and user_data are handed to OpenCL as they are; the requires-clause limits
// this call to 2.2.
template <typename Traits>
void program<Traits>::set_release_callback(program_notify notify, void* user_data) requires
    present_in<Traits, v2_2, v2_2> {
    qv::argument_blocks::clSetProgramReleaseCallback block{};
    block.program = raw::get_raw_handle(*this);
    block.pfn_notify = notify;
    block.user_data = user_data;
    quarn::internal::checked_call(
        raw::get_call_handle(*this),
        Traits::command_id(qv::opencl_function::clSetProgramReleaseCallback), block);
}

}  // namespace norvel::quarn::generic
