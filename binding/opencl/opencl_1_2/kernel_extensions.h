// Generated from templates/kernel_extensions.h.in by python3 binding/opencl/generate.py.
// The OpenCL 1.2 extensions that report on a kernel through an entry point the binding
// looks up and calls itself, anew on every call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/export.h"
#include "opencl/opencl_1_2/device.h"
#include "opencl/opencl_1_2/kernel.h"

namespace norvel::quarn::opencl_1_2::extension {

namespace cl_amd_kernel_info {
// Whether the platform gives the entry point; the device's extension list is not asked.
NORVEL_QUARN_API bool extension_available(const device& device);
// Without the entry point each getter raises std::logic_error.
#define NORVEL_AMD_KERNEL_INFO_GETTER(getter, param) \
    NORVEL_QUARN_API std::uint64_t getter(const device& device, const kernel& kernel);
#include "opencl/generic/amd_kernel_info_getters.def"
}  // namespace cl_amd_kernel_info

// The sub-group queries take the local work-group size of each dimension. A device that does
// not list the extension is refused with std::logic_error before any call.
namespace cl_intel_subgroups {
NORVEL_QUARN_API bool extension_available(const device& device);
NORVEL_QUARN_API std::size_t get_max_sub_group_size_for_nd_range(
    const kernel& kernel, const device& device, const std::array<unsigned long, 1>& local_sizes);
NORVEL_QUARN_API std::size_t get_max_sub_group_size_for_nd_range(
    const kernel& kernel, const device& device, const std::array<unsigned long, 2>& local_sizes);
NORVEL_QUARN_API std::size_t get_max_sub_group_size_for_nd_range(
    const kernel& kernel, const device& device, const std::array<unsigned long, 3>& local_sizes);
NORVEL_QUARN_API std::size_t get_sub_group_count_for_nd_range(
    const kernel& kernel, const device& device, const std::array<unsigned long, 1>& local_sizes);
NORVEL_QUARN_API std::size_t get_sub_group_count_for_nd_range(
    const kernel& kernel, const device& device, const std::array<unsigned long, 2>& local_sizes);
NORVEL_QUARN_API std::size_t get_sub_group_count_for_nd_range(
    const kernel& kernel, const device& device, const std::array<unsigned long, 3>& local_sizes);
}  // namespace cl_intel_subgroups

}  // namespace norvel::quarn::opencl_1_2::extension
