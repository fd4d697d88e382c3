// Generated from templates/kernel_extensions.cpp.in by python3 binding/opencl/generate.py.
// The kernel-information extensions of OpenCL 2.1, over the shared definitions.
#include "opencl/opencl_2_1/kernel_extensions.h"
#include "opencl/generic/kernel_extensions_impl.h"

namespace norvel::quarn::opencl_2_1::extension {

namespace ext = generic::extensions;

namespace cl_amd_kernel_info {
bool extension_available(const device& device) {
    return ext::kernel_info_amd_address<traits>(device) != nullptr;
}
#define NORVEL_AMD_KERNEL_INFO_GETTER(getter, param)                    \
    std::uint64_t getter(const device& device, const kernel& kernel) {  \
        return ext::get_kernel_info_amd<traits>(device, kernel, param); \
    }
#include "opencl/generic/amd_kernel_info_getters.def"
}  // namespace cl_amd_kernel_info

}  // namespace norvel::quarn::opencl_2_1::extension
