/*
 * Gives a child body the library that its dlopen("libOpenCL.so") resolves to, with dlsym lookups
 * typed through LAYER_FUNCTION. Failures end the child with distinct codes: 100 when the library
 * cannot be opened, 101 when no platform or device is found. The info helpers share one
 * size-then-data query pattern.
 */
#include "opencl_library.h"

#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace norvel::test {
namespace {

// E.g. a reported size of 13 for "layer device" returns 12 chars without the terminator; size 0
// returns ""; a failing status from either call returns "status N".
template <class Object, class Param, class Query>
std::string info_text(Query query, Object object, Param param) {
    std::size_t size = 0;
    cl_int status = query(object, param, 0, nullptr, &size);
    std::vector<char> text(size);
    if (status == CL_SUCCESS && size > 0)
        status = query(object, param, size, text.data(), nullptr);
    if (status != CL_SUCCESS)
        return "status " + std::to_string(status);
    return size > 0 ? std::string(text.data(), size - 1) : std::string();
}

}  // namespace

void* opencl_library::symbol(const char* name) const {
    return dlsym(handle_, name);
}

child_result run_with_layer(const layer_child& child,
                            const std::function<int(const opencl_library&)>& body) {
    return child.run([&] {
        // Opened inside the child, after run has done any preload.
        void* handle = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            std::printf("dlopen failed: %s\n", dlerror());
            return 100;
        }
        return body(opencl_library(handle));
    });
}

first_device find_first_device(const opencl_library& cl) {
    first_device found{};
    // Asks for one platform and one device only; a failure in either exits the child with 101
    // instead of returning.
    if (LAYER_FUNCTION(cl, clGetPlatformIDs)(1, &found.platform, nullptr) != CL_SUCCESS ||
        LAYER_FUNCTION(cl, clGetDeviceIDs)(found.platform, CL_DEVICE_TYPE_ALL, 1, &found.device,
                                           nullptr) != CL_SUCCESS) {
        std::printf("no OpenCL device\n");
        std::exit(101);
    }
    return found;
}

std::string device_text(const opencl_library& cl, cl_device_id device, cl_device_info param) {
    return info_text(LAYER_FUNCTION(cl, clGetDeviceInfo), device, param);
}

std::string platform_text(const opencl_library& cl, cl_platform_id platform,
                          cl_platform_info param) {
    return info_text(LAYER_FUNCTION(cl, clGetPlatformInfo), platform, param);
}

}  // namespace norvel::test
