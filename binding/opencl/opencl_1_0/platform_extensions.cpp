// Generated from templates/platform_extensions.cpp.in by python3 binding/opencl/generate.py.
// The platform extensions of OpenCL 1.0, over the shared definitions.
#include "opencl/opencl_1_0/platform_extensions.h"
#include "opencl/generic/platform_extensions_impl.h"

namespace norvel::quarn::opencl_1_0::extension::cl_altera_live_object_tracking {

bool extension_available(const device& device) {
    return generic::extensions::extension_supported(device, "cl_altera_live_object_tracking");
}

void track_live_objects(const platform& platform) {
    generic::extensions::track_live_objects<traits>(platform);
}

void report_live_objects(const platform& platform, report_callback callback, void* user_data) {
    generic::extensions::report_live_objects<traits>(platform, callback, user_data);
}

}  // namespace norvel::quarn::opencl_1_0::extension::cl_altera_live_object_tracking
