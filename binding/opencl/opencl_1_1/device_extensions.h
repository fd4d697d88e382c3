// Generated from templates/device_extensions.h.in by python3 binding/opencl/generate.py.
// The OpenCL 1.1 extensions that add device information, or that a device only lists.
// extension_available asks the device's extension list anew, letter case aside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/export.h"
#include "opencl/generic/device_extensions.h"
#include "opencl/opencl_1_1/device.h"

namespace norvel::quarn::opencl_1_1::extension {

namespace cl_amd_device_topology {
using device_topology = generic::amd_device_topology;
NORVEL_QUARN_API bool extension_available(const device& device);
NORVEL_QUARN_API device_topology get_device_topology(const device& device);
}  // namespace cl_amd_device_topology

namespace cl_arm_printf {
NORVEL_QUARN_API bool extension_available(const device& device);
}  // namespace cl_arm_printf

}  // namespace norvel::quarn::opencl_1_1::extension
