// Generated from templates/extensions.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 1.0 extensions: the lookup of an extension entry point's address, and the test
// whether a device lists an extension. The extensions themselves live in namespace extension,
// one nested namespace each (device_extensions.h, kernel_extensions.h and the others).
#pragma once

#include <string>

#include "common/export.h"
#include "common/qv_wrapper.h"
#include "opencl/opencl_1_0/device.h"
#include "opencl/opencl_1_0/platform.h"

namespace norvel::quarn::opencl_1_0 {

// The address OpenCL gives for the extension function's name, null when it knows none. The
// call handle serves the call; libqv failures raise the qv exceptions.
NORVEL_QUARN_API void* get_extension_function_address(const qv::call_handle& call_handle,
                                                      const std::string& name);

}  // namespace norvel::quarn::opencl_1_0

namespace norvel::quarn::internal {

// Whether the device's extension list, asked anew, holds the name, letter case aside.
NORVEL_QUARN_API bool extension_supported(const opencl_1_0::device& device,
                                          const std::string& name);

}  // namespace norvel::quarn::internal
