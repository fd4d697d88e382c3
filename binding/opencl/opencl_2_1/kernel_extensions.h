// Generated from templates/kernel_extensions.h.in by python3 binding/opencl/generate.py.
// The OpenCL 2.1 extensions that report on a kernel through an entry point the binding
// looks up and calls itself, anew on every call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/export.h"
#include "opencl/opencl_2_1/device.h"
#include "opencl/opencl_2_1/kernel.h"

namespace norvel::quarn::opencl_2_1::extension {

namespace cl_amd_kernel_info {
// Whether the platform gives the entry point; the device's extension list is not asked.
NORVEL_QUARN_API bool extension_available(const device& device);
// Without the entry point each getter raises std::logic_error.
#define NORVEL_AMD_KERNEL_INFO_GETTER(getter, param) \
    NORVEL_QUARN_API std::uint64_t getter(const device& device, const kernel& kernel);
#include "opencl/generic/amd_kernel_info_getters.def"
}  // namespace cl_amd_kernel_info

}  // namespace norvel::quarn::opencl_2_1::extension
