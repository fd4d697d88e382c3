// Generated from templates/device_discovery.h.in by python3 binding/opencl/generate.py.
// How a client finds its OpenCL 2.2 devices.
#pragma once

#include <vector>

#include "common/export.h"
#include "common/qv_wrapper.h"
#include "opencl/opencl_2_2/device.h"

namespace norvel::quarn::opencl_2_2 {

// One device, each with a call handle of its own, for every device libqv serves as OpenCL
// 2.2, in libqv's order.
NORVEL_QUARN_API std::vector<device> get_all_devices();

// The device that the call handle serves.
NORVEL_QUARN_API device get_call_handle_device(const qv::call_handle& call_handle);

}  // namespace norvel::quarn::opencl_2_2
