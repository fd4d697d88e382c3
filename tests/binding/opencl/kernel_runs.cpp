/*
 * Calls OpenCL directly from inside the test child. Each entry point is looked up in the
 * libOpenCL.so that is already loaded, instead of being linked. The binding's opaque handles are
 * reinterpreted as OpenCL handles. Each action makes its own in-order queue, which is released
 * when the action returns. Setup calls throw std::runtime_error on failure, while launch and
 * compile statuses are returned so tests can compare error codes.
 */
#include "kernel_runs.h"

#include <CL/cl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace norvel::test {
namespace {

// The library the child loaded as libOpenCL.so; a missing function ends the child.
template <typename Function>
Function opencl(const char* name) {
    // RTLD_NOLOAD never loads the library; it only finds one that is already loaded. The static is
    // set once per Function type, so if the library was absent at the first lookup, every later
    // lookup of that type aborts too.
    static void* const library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_NOLOAD);
    void* const address = library == nullptr ? nullptr : dlsym(library, name);
    if (address == nullptr) {
        std::fprintf(stderr, "OpenCL function %s not found in the loaded library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(address);
}
// decltype of the CL/cl.h declaration gives the exact function pointer type, and #name gives the
// symbol string to look up.
#define OPENCL(name) opencl<decltype(&::name)>(#name)

cl_context as_cl(_qv_cl_context* context) {
    return reinterpret_cast<cl_context>(context);
}
cl_device_id as_cl(_qv_cl_device_id* device) {
    return reinterpret_cast<cl_device_id>(device);
}

void expect_success(cl_int status, const char* what) {
    if (status != CL_SUCCESS)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(status));
}

// One in-order queue for the span of one action.
class queue {
public:
    // If creation fails, the constructor throws, so the destructor never runs on a handle that was
    // not made.
    explicit queue(kernel_run_target target) {
        cl_int status = CL_SUCCESS;
        handle_ =
            OPENCL(clCreateCommandQueue)(as_cl(target.context), as_cl(target.device), 0, &status);
        expect_success(status, "clCreateCommandQueue");
    }
    ~queue() { OPENCL(clReleaseCommandQueue)(handle_); }
    queue(const queue&) = delete;
    queue& operator=(const queue&) = delete;
    cl_command_queue handle() const { return handle_; }

private:
    cl_command_queue handle_;
};

}  // namespace

int_buffer::int_buffer(kernel_run_target target, std::size_t count) {
    // CL_MEM_COPY_HOST_PTR copies these zeros in at creation, so the vector may be destroyed right
    // after the call.
    std::vector<std::int32_t> zeros(count, 0);
    cl_int status = CL_SUCCESS;
    handle_ = reinterpret_cast<_qv_cl_mem*>(
        OPENCL(clCreateBuffer)(as_cl(target.context), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                               count * sizeof(std::int32_t), zeros.data(), &status));
    expect_success(status, "clCreateBuffer");
}

int_buffer::~int_buffer() {
    OPENCL(clReleaseMemObject)(reinterpret_cast<cl_mem>(handle_));
}

std::int32_t run_kernel(kernel_run_target target, _qv_cl_kernel* kernel, std::size_t work_items) {
    const queue q(target);
    const cl_int status =
        OPENCL(clEnqueueNDRangeKernel)(q.handle(), reinterpret_cast<cl_kernel>(kernel), 1, nullptr,
                                       &work_items, nullptr, 0, nullptr, nullptr);
    // The launch status is kept rather than thrown, but the queue is still drained, so any
    // enqueued work has finished before the queue is released.
    expect_success(OPENCL(clFinish)(q.handle()), "clFinish");
    return status;
}

std::vector<std::int32_t> read_ints(kernel_run_target target, _qv_cl_mem* buffer,
                                    std::size_t count) {
    const queue q(target);
    std::vector<std::int32_t> values(count, 0);
    expect_success(OPENCL(clEnqueueReadBuffer)(q.handle(), reinterpret_cast<cl_mem>(buffer),
                                               CL_TRUE, 0, count * sizeof(std::int32_t),
                                               values.data(), 0, nullptr, nullptr),
                   "clEnqueueReadBuffer");
    return values;
}

std::int32_t compile_program(_qv_cl_program* program, const char* options) {
    // A null device list with a count of 0 means all of the program's devices; with no callback,
    // the call returns once compiling is done.
    return OPENCL(clCompileProgram)(reinterpret_cast<cl_program>(program), 0, nullptr, options, 0,
                                    nullptr, nullptr, nullptr, nullptr);
}

}  // namespace norvel::test
