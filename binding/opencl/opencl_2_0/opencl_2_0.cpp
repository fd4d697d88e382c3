// The compiled body of the OpenCL 2.0 namespace: its class templates are instantiated here,
// once.
#include "opencl/generic/definitions.h"
#include "opencl/opencl_2_0/device_discovery.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_0::traits, generic::device_kind<opencl_2_0::traits>>;
template class generic::device<opencl_2_0::traits>;
template class generic::wrapper<opencl_2_0::traits, generic::platform_kind>;
template class generic::platform<opencl_2_0::traits>;

namespace opencl_2_0 {

device get_call_handle_device(const qv::call_handle& call_handle) {
    return generic::call_handle_device<traits>(call_handle);
}

std::vector<device> get_all_devices() {
    return generic::all_devices<traits>();
}

}  // namespace opencl_2_0
}  // namespace norvel::quarn
