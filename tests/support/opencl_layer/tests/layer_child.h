// Runs a test body in a child process whose OpenCL comes through the layer with a given config.
#pragma once

#include "child_process.h"
#include "opencl_layer_control.h"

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

struct layer_child_run {
    child_result result;
    std::string directory;  // the child's temporary directory (config, call log)
};

// Writes the config (after `prepare` adds lines that need the temporary directory, such as
// the call log) and runs `body` in a child with the config variable set and the layer opened
// by name. `environment` adds variables (e.g. POCL_DEVICES).
layer_child_run run_with_layer(opencl_layer_config config, const std::function<int(const opencl_library&)>& body,
                               const std::function<void(opencl_layer_config&, const std::string&)>& prepare = {},
                               child_options options = {});

// The first platform and its first device, or the process ends with a message.
struct first_device {
    cl_platform_id platform;
    cl_device_id device;
};
first_device find_first_device(const opencl_library& cl);

// An info text (without its terminating zero), or "status N" when the query fails.
std::string device_text(const opencl_library& cl, cl_device_id device, cl_device_info param);
std::string platform_text(const opencl_library& cl, cl_platform_id platform, cl_platform_info param);

}  // namespace norvel::test
