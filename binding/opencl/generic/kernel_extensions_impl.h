// Definitions of the kernel-information extensions: each query is the scalar info shape run
// over an entry point that the binding looks up and calls itself. Included only by the
// compiled part of each version's kernel_extensions family.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/check_error.h"
#include "common/info_shapes.h"
#include "opencl/generic/extension_lookup.h"

namespace norvel::quarn::generic::extensions {

using kernel_info_amd_entry = std::int32_t (*)(_qv_cl_kernel* kernel, _qv_cl_device_id* device,
                                               std::uint32_t param_name,
                                               std::size_t param_value_size, void* param_value,
                                               std::size_t* param_value_size_ret);

using kernel_sub_group_info_entry = std::int32_t (*)(
    _qv_cl_kernel* kernel, _qv_cl_device_id* device, std::uint32_t param_name,
    std::size_t input_value_size, const void* input_value, std::size_t param_value_size,
    void* param_value, std::size_t* param_value_size_ret);

template <typename Traits>
void* kernel_info_amd_address(const typename Traits::device& device) {
    // The entry point is looked up by name through the given device. The result is a plain address
    // that still has to be turned into a function pointer.
    return entry_point_address<Traits>(device, "clGetKernelInfoAMD");
}

template <typename Traits>
std::uint64_t get_kernel_info_amd(const typename Traits::device& device,
                                  const typename Traits::kernel& kernel, std::uint32_t param) {
    // entry_point gives the typed function pointer, and the message is what a device without the
    // function reports.
    const auto entry = entry_point<kernel_info_amd_entry>(
        kernel_info_amd_address<Traits>(device),
        "clGetKernelInfoAMD call not supported.  Check support first.");
    // The lambda has the shape get_info_scalar expects: query name, buffer size, buffer and size
    // out. check_error turns a failing status into an error.
    const auto call = [&](std::uint32_t name, std::size_t size, void* value,
                          std::size_t* size_ret) {
        quarn::internal::check_error(entry(raw::get_raw_handle(kernel), raw::get_raw_handle(device),
                                           name, size, value, size_ret));
    };
    // The query result is read as one 64-bit unsigned value for the given kernel on the given
    // device.
    return quarn::internal::get_info_scalar<std::uint64_t>(call, param);
}

// The names of one sub-group extension: the name a device lists, and the message for a
// device without the entry point.
struct sub_group_extension {
    const char* listed_name;
    const char* missing_message;
};

// Both sub-group extensions are reached through the same entry point name,
// clGetKernelSubGroupInfoKHR. Only the listed name and the message differ.
inline constexpr sub_group_extension intel_subgroups{
    "cl_intel_subgroups",
    "Failed to extract clGetKernelSubGroupInfoKHR function address, is the cl_intel_subgroups "
    "extension actually supported?"};

// Devices list the Khronos extension as "cl_khr_subgroups", whatever the namespace is called.
inline constexpr sub_group_extension khr_sub_groups{
    "cl_khr_subgroups",
    "Failed to extract clGetKernelSubGroupInfoKHR function address, is the cl_khr_sub_groups "
    "extension actually supported?"};

template <typename Traits, std::size_t Dimensions>
std::size_t get_kernel_sub_group_info(const sub_group_extension& extension,
                                      const typename Traits::kernel& kernel,
                                      const typename Traits::device& device, std::uint32_t param,
                                      const std::array<unsigned long, Dimensions>& local_sizes) {
    // The device's extension list is checked before any lookup, so a device that does not list the
    // extension fails with the message before a function is searched for.
    require_listed(device, extension.listed_name, extension.missing_message);
    const auto entry = entry_point<kernel_sub_group_info_entry>(
        entry_point_address<Traits>(device, "clGetKernelSubGroupInfoKHR"),
        extension.missing_message);
    // The raw handles are taken once, outside the lambda. The lambda captures them by reference
    // and is used only inside this call.
    _qv_cl_device_id* const raw_device = raw::get_raw_handle(device);
    _qv_cl_kernel* const raw_kernel = raw::get_raw_handle(kernel);
    const auto call = [&](std::uint32_t name, std::size_t size, void* value,
                          std::size_t* size_ret) {
        // The local sizes go in as the input value, sizeof(unsigned long) bytes for each
        // dimension. With three dimensions and an 8-byte unsigned long, that is 24 bytes.
        quarn::internal::check_error(entry(raw_kernel, raw_device, name,
                                           sizeof(unsigned long) * Dimensions, local_sizes.data(),
                                           size, value, size_ret));
    };
    // get_info_scalar runs the call for param and returns one std::size_t, for example a maximum
    // sub-group size for those local sizes.
    return quarn::internal::get_info_scalar<std::size_t>(call, param);
}

}  // namespace norvel::quarn::generic::extensions
