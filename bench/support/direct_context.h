// A context and queue of their own made directly on OpenCL, with the buffers and kernels a
// benchmark's direct side uses; all released with it.
#pragma once

#include <CL/cl.h>

#include <cstddef>
#include <vector>

#include "direct_opencl.h"

namespace norvel::bench {

// The first device of the first platform.
cl_device_id first_direct_device();

class direct_context {
public:
    explicit direct_context(cl_device_id device);
    ~direct_context();
    direct_context(const direct_context&) = delete;
    direct_context& operator=(const direct_context&) = delete;

    cl_mem create_buffer(std::size_t bytes);
    // Builds `source` for the device and returns its kernel `name`.
    cl_kernel create_kernel(const char* source, const char* name);
    const direct_queue& queue() const { return commands_; }

private:
    cl_device_id device_;
    cl_context context_ = nullptr;
    cl_command_queue queue_ = nullptr;
    direct_queue commands_{nullptr};
    std::vector<cl_mem> buffers_;
    std::vector<cl_program> programs_;
    std::vector<cl_kernel> kernels_;
};

}  // namespace norvel::bench
