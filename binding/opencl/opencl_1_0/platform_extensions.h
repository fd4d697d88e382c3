// Generated from templates/platform_extensions.h.in by python3 binding/opencl/generate.py.
// The OpenCL 1.0 extensions that act on a whole platform: the tracking of live objects.
#pragma once

#include "common/export.h"
#include "opencl/generic/platform_extensions.h"
#include "opencl/opencl_1_0/device.h"
#include "opencl/opencl_1_0/platform.h"

namespace norvel::quarn::opencl_1_0::extension::cl_altera_live_object_tracking {

using report_callback = generic::live_object_report;

// Asks the device although the operations take a platform.
NORVEL_QUARN_API bool extension_available(const device& device);
// Both raise std::logic_error when the platform gives no entry point.
NORVEL_QUARN_API void track_live_objects(const platform& platform);
// OpenCL calls the callback, on a thread of its choosing, once per live object.
NORVEL_QUARN_API void report_live_objects(const platform& platform, report_callback callback,
                                          void* user_data);

}  // namespace norvel::quarn::opencl_1_0::extension::cl_altera_live_object_tracking
