// Generated from templates/device_extensions.cpp.in by python3 binding/opencl/generate.py.
// The device-information extensions of OpenCL 1.1, over the shared definitions.
#include "opencl/opencl_1_1/device_extensions.h"
#include "opencl/generic/device_extensions_impl.h"
#include "opencl/generic/extension_lookup.h"

namespace norvel::quarn::opencl_1_1::extension {

namespace ext = generic::extensions;

namespace cl_amd_device_topology {
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_amd_device_topology");
}
device_topology get_device_topology(const device& device) {
    return ext::get_device_topology(device);
}
}  // namespace cl_amd_device_topology

namespace cl_arm_printf {
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_arm_printf");
}
}  // namespace cl_arm_printf

}  // namespace norvel::quarn::opencl_1_1::extension
