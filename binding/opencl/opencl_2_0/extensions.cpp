// Generated from templates/extensions.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The extension lookups of OpenCL 2.0, over the shared definitions.
#include "opencl/opencl_2_0/extensions.h"
#include "opencl/generic/extension_lookup.h"

namespace norvel::quarn::opencl_2_0 {

void* get_extension_function_address_for_platform(const qv::call_handle& call_handle,
                                                  const platform& platform,
                                                  const std::string& name) {
    return generic::extensions::function_address_for_platform<traits>(call_handle, platform, name);
}

}  // namespace norvel::quarn::opencl_2_0

namespace norvel::quarn::internal {

bool extension_supported(const opencl_2_0::device& device, const std::string& name) {
    return generic::extensions::extension_supported(device, name);
}

}  // namespace norvel::quarn::internal
