/*
 * Creates OpenCL objects through the function table from opencl() and passes every status to
 * check, which throws on failure. The context records each buffer, program and kernel it makes. On
 * destruction it releases all of them, then the queue and then the context.
 */
#include "direct_context.h"

namespace norvel::bench {

cl_device_id first_direct_device() {
    cl_platform_id platform = nullptr;
    cl_device_id device = nullptr;
    // Asks for at most one platform and one device of any type, so the first of each is taken.
    check(opencl().clGetPlatformIDs(1, &platform, nullptr), "clGetPlatformIDs");
    check(opencl().clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr),
          "clGetDeviceIDs");
    return device;
}

direct_context::direct_context(cl_device_id device) : device_(device) {
    cl_int status = 0;
    context_ = opencl().clCreateContext(nullptr, 1, &device_, nullptr, nullptr, &status);
    check(status, "clCreateContext");
    queue_ = opencl().clCreateCommandQueue(context_, device_, 0, &status);
    // A throw from the constructor skips the destructor, so the context is released here before
    // check throws; otherwise it would be leaked.
    if (status != CL_SUCCESS)
        opencl().clReleaseContext(context_);
    check(status, "clCreateCommandQueue");
    commands_ = direct_queue(queue_);
}

direct_context::~direct_context() {
    for (cl_kernel kernel : kernels_)
        opencl().clReleaseKernel(kernel);
    for (cl_program program : programs_)
        opencl().clReleaseProgram(program);
    for (cl_mem buffer : buffers_)
        opencl().clReleaseMemObject(buffer);
    opencl().clReleaseCommandQueue(queue_);
    opencl().clReleaseContext(context_);
}

cl_mem direct_context::create_buffer(std::size_t bytes) {
    cl_int status = 0;
    cl_mem buffer = opencl().clCreateBuffer(context_, CL_MEM_READ_WRITE, bytes, nullptr, &status);
    check(status, "clCreateBuffer");
    buffers_.push_back(buffer);
    return buffer;
}

cl_kernel direct_context::create_kernel(const char* source, const char* name) {
    cl_int status = 0;
    cl_program program = opencl().clCreateProgramWithSource(context_, 1, &source, nullptr, &status);
    check(status, "clCreateProgramWithSource");
    // Recorded before the build, so a program whose build fails is still released by the
    // destructor.
    programs_.push_back(program);
    check(opencl().clBuildProgram(program, 1, &device_, "", nullptr, nullptr), "clBuildProgram");
    cl_kernel kernel = opencl().clCreateKernel(program, name, &status);
    check(status, "clCreateKernel");
    kernels_.push_back(kernel);
    return kernel;
}

}  // namespace norvel::bench
