// Generated from templates/device_extensions.h.in by python3 binding/opencl/generate.py.
// The OpenCL 1.2 extensions that add device information, or that a device only lists.
// extension_available asks the device's extension list anew, letter case aside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/export.h"
#include "opencl/generic/device_extensions.h"
#include "opencl/opencl_1_2/device.h"
#include "opencl/opencl_1_2/program.h"

namespace norvel::quarn::opencl_1_2::extension {

namespace cl_amd_device_topology {
using device_topology = generic::amd_device_topology;
NORVEL_QUARN_API bool extension_available(const device& device);
NORVEL_QUARN_API device_topology get_device_topology(const device& device);
}  // namespace cl_amd_device_topology

namespace cl_khr_spir {
NORVEL_QUARN_API bool extension_available(const device& device);
// The SPIR versions the device takes, in its order.
NORVEL_QUARN_API std::vector<std::string> get_device_spir_versions(const device& device);
NORVEL_QUARN_API bool is_binary_type_intermediate(program_binary_type type);
}  // namespace cl_khr_spir

// Beside the program functions of il_program.h.
namespace cl_khr_il_program {
NORVEL_QUARN_API bool extension_available(const device& device);
// The intermediate languages the device takes, in its order.
NORVEL_QUARN_API std::vector<std::string> get_supported_il_versions(const device& device);
}  // namespace cl_khr_il_program

}  // namespace norvel::quarn::opencl_1_2::extension
