// Generated from templates/extensions.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The extension lookups of OpenCL 1.0, over the shared definitions.
#include "opencl/opencl_1_0/extensions.h"
#include "opencl/generic/extension_lookup.h"

namespace norvel::quarn::opencl_1_0 {

void* get_extension_function_address(const qv::call_handle& call_handle, const std::string& name) {
    return generic::extensions::function_address<traits>(call_handle, name);
}

}  // namespace norvel::quarn::opencl_1_0

namespace norvel::quarn::internal {

bool extension_supported(const opencl_1_0::device& device, const std::string& name) {
    return generic::extensions::extension_supported(device, name);
}

}  // namespace norvel::quarn::internal
