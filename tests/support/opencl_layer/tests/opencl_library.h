// The layer's own tests call OpenCL directly: the library a child gets from
// dlopen("libOpenCL.so"), typed look-ups in it and a few info helpers.
#pragma once

#include "opencl_layer_child.h"

#include <CL/cl.h>

#include <functional>
#include <string>

namespace norvel::test {

// The library that dlopen("libOpenCL.so") gives the child, with typed look-ups.
class opencl_library {
public:
    explicit opencl_library(void* handle) : handle_(handle) {}
    void* symbol(const char* name) const;
    template <class F>
    F get(const char* name) const {
        return reinterpret_cast<F>(symbol(name));
    }

private:
    void* handle_;
};

#define LAYER_FUNCTION(library, name) (library).get<decltype(&::name)>(#name)

// Runs `body` in the child with the library dlopen("libOpenCL.so") gives it there.
child_result run_with_layer(const layer_child& child,
                            const std::function<int(const opencl_library&)>& body);

// The first platform and its first device, or the process ends with a message.
struct first_device {
    cl_platform_id platform;
    cl_device_id device;
};
first_device find_first_device(const opencl_library& cl);

// An info text (without its terminating zero), or "status N" when the query fails.
std::string device_text(const opencl_library& cl, cl_device_id device, cl_device_info param);
std::string platform_text(const opencl_library& cl, cl_platform_id platform,
                          cl_platform_info param);

}  // namespace norvel::test
