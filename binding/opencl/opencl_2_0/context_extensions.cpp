// Generated from templates/context_extensions.cpp.in by python3 binding/opencl/generate.py.
// The context extensions of OpenCL 2.0, over the shared definitions.
#include "opencl/opencl_2_0/context_extensions.h"
#include "opencl/generic/platform_extensions_impl.h"

namespace norvel::quarn::opencl_2_0::extension::cl_khr_terminate_context {

namespace ext = generic::extensions;

// Reads the device's own extension list and looks for the exact name. The header's rule for
// terminate asks this of every device in the context, so one device passing here does not make
// terminate succeed.
bool extension_available(const device& device) {
    return ext::extension_supported(device, "cl_khr_terminate_context");
}

bool is_terminate_supported(const device& device) {
    return ext::is_terminate_supported(device);
}

// Passing this version's traits lets the shared terminate work with OpenCL 2.0 wrappers and look
// up the entry point on this version's platform.
void terminate(const context& context) {
    ext::terminate<traits>(context);
}

void set_event_terminated_callback(event& event, event::notify_function function, void* user_data) {
    // The callback is registered for the terminated status, not for an ordinary execution status.
    event.set_callback(static_cast<event::callback_type>(generic::cl::context_terminated_khr),
                       function, user_data);
}

bool is_execution_status_terminated(std::int32_t status) {
    // A plain equality test, so every other status, error statuses included, gives false.
    return status == generic::cl::context_terminated_khr;
}

}  // namespace norvel::quarn::opencl_2_0::extension::cl_khr_terminate_context
