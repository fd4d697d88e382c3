// The OpenCL functions a benchmark calls directly, the road its product is compared against.
#pragma once

#include <CL/cl.h>

#include <cstddef>

namespace norvel::bench {

// clang-format off
#define NORVEL_BENCH_OPENCL_FUNCTIONS(X) \
    X(clGetPlatformIDs) \
    X(clGetDeviceIDs) \
    X(clGetDeviceInfo) \
    X(clCreateContext) \
    X(clCreateCommandQueue) \
    X(clCreateBuffer) \
    X(clEnqueueWriteBuffer) \
    X(clEnqueueReadBuffer) \
    X(clFinish) \
    X(clCreateProgramWithSource) \
    X(clBuildProgram) \
    X(clCreateKernel) \
    X(clEnqueueNDRangeKernel) \
    X(clReleaseKernel) \
    X(clReleaseProgram) \
    X(clReleaseMemObject) \
    X(clReleaseCommandQueue) \
    X(clReleaseContext)
// clang-format on

struct direct_opencl {
#define NORVEL_BENCH_MEMBER(name) decltype(&::name) name;
    NORVEL_BENCH_OPENCL_FUNCTIONS(NORVEL_BENCH_MEMBER)
#undef NORVEL_BENCH_MEMBER
};

// The functions of the libOpenCL.so this process has loaded (the OpenCL test layer, once
// loaded), the same library the product calls; looked up on first use.
const direct_opencl& opencl();

// Throws "<what> failed with <status>" unless the status is 0 (CL_SUCCESS).
void check(long status, const char* what);

// Checked commands on a queue, made directly.
class direct_queue {
public:
    explicit direct_queue(cl_command_queue queue) : queue_(queue) {}

    void write(cl_mem buffer, bool blocking, std::size_t bytes, const void* source) const;
    void read(cl_mem buffer, bool blocking, std::size_t bytes, void* destination) const;
    // One work-item in a work-group of one, without offset.
    void launch_one(cl_kernel kernel) const;
    void finish() const;

private:
    cl_command_queue queue_;
};

}  // namespace norvel::bench
