// Generated from templates/device_discovery.cpp.in by python3 binding/opencl/generate.py.
// How a client finds its OpenCL 1.0 devices: the discovery templates, for this version.
#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/generic/find_devices.h"

namespace norvel::quarn::opencl_1_0 {

device get_call_handle_device(const qv::call_handle& call_handle) {
    return generic::call_handle_device<traits>(call_handle);
}

std::vector<device> get_all_devices() {
    return generic::all_devices<traits>();
}

}  // namespace norvel::quarn::opencl_1_0
