// Runs a binding kernel on PoCL and reads what it wrote, by direct OpenCL calls on the library
// the child already loaded (the test layer): the binding under test has no queues of its own
// here, and these calls only observe what the kernels were given.
#pragma once

#include <cstdint>
#include <vector>

#include "libqv.h"

namespace norvel::test {

// Handles the binding holds, as the OpenCL calls take them.
struct kernel_run_target {
    _qv_cl_context* context;
    _qv_cl_device_id* device;
};

// An OpenCL buffer of ints, zeroed, released with the object.
class int_buffer {
public:
    int_buffer(kernel_run_target target, std::size_t count);
    ~int_buffer();
    int_buffer(const int_buffer&) = delete;
    int_buffer& operator=(const int_buffer&) = delete;

    _qv_cl_mem* handle() const { return handle_; }
    // The handle as clSetKernelArg takes a buffer: its address, 8 bytes.
    const void* argument() const { return &handle_; }

private:
    _qv_cl_mem* handle_;
};

// Launches the kernel over `work_items` work items, waits, and returns the launch's OpenCL
// status (0, or the error of clEnqueueNDRangeKernel, e.g. -52 for an argument not set).
std::int32_t run_kernel(kernel_run_target target, _qv_cl_kernel* kernel,
                        std::size_t work_items = 1);

// The buffer's ints as they are after the runs so far.
std::vector<std::int32_t> read_ints(kernel_run_target target, _qv_cl_mem* buffer,
                                    std::size_t count);
inline std::vector<std::int32_t> read_ints(kernel_run_target target, const int_buffer& buffer,
                                           std::size_t count) {
    return read_ints(target, buffer.handle(), count);
}

// Compiles the program for all its devices with clCompileProgram, which the binding does not
// offer, so that it can be linked; returns the OpenCL status.
std::int32_t compile_program(_qv_cl_program* program, const char* options);

}  // namespace norvel::test
