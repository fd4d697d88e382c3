// Generated from templates/context_extensions.h.in by python3 binding/opencl/generate.py.
// The OpenCL 2.0 extensions that act on a whole context: its termination.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/device.h"
#include "opencl/opencl_2_0/event.h"

namespace norvel::quarn::opencl_2_0::extension::cl_khr_terminate_context {

NORVEL_QUARN_API bool extension_available(const device& device);
// Whether the device's terminate capability holds the bit for contexts.
NORVEL_QUARN_API bool is_terminate_supported(const device& device);
// Refused with std::logic_error unless every device of the context lists the extension and
// the platform gives the entry point. The wrapper stays valid afterwards.
NORVEL_QUARN_API void terminate(const context& context);
// OpenCL calls the function with the terminated status once the event's context is
// terminated.
NORVEL_QUARN_API void set_event_terminated_callback(event& event, event::notify_function function,
                                                    void* user_data);
// Whether a status, as an event callback receives it, is the terminated status.
NORVEL_QUARN_API bool is_execution_status_terminated(std::int32_t status);

}  // namespace norvel::quarn::opencl_2_0::extension::cl_khr_terminate_context
