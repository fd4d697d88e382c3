/*
 * Opens libOpenCL.so once and fills the direct_opencl table through the X-macro, with one dlsym
 * per listed function. It also wraps the queue commands a benchmark's direct side needs, each
 * passing its OpenCL status to check, which throws for any nonzero status.
 */
#include "direct_opencl.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace norvel::bench {

namespace {

direct_opencl load() {
    // RTLD_NOW resolves the library's symbols when it is opened, so an unresolved dependency fails
    // here rather than on a later call.
    void* library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error("libOpenCL.so cannot be opened");
    direct_opencl functions{};
// Each pointer gets its type from decltype(&::name), and a missing symbol throws with its name in
// the message.
#define NORVEL_BENCH_LOAD(name)                                                  \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (functions.name == nullptr)                                               \
        throw std::runtime_error("libOpenCL.so has no " #name);
    NORVEL_BENCH_OPENCL_FUNCTIONS(NORVEL_BENCH_LOAD)
#undef NORVEL_BENCH_LOAD
    return functions;
}

}  // namespace

const direct_opencl& opencl() {
    // A function-local static is initialized on the first call without a race between threads; if
    // load throws, the next call tries again.
    static const direct_opencl functions = load();
    return functions;
}

void check(long status, const char* what) {
    if (status != 0)
        throw std::runtime_error(std::string(what) + " failed with " + std::to_string(status));
}

void direct_queue::write(cl_mem buffer, bool blocking, std::size_t bytes,
                         const void* source) const {
    check(opencl().clEnqueueWriteBuffer(queue_, buffer, blocking ? CL_TRUE : CL_FALSE, 0, bytes,
                                        source, 0, nullptr, nullptr),
          "clEnqueueWriteBuffer");
}

void direct_queue::read(cl_mem buffer, bool blocking, std::size_t bytes, void* destination) const {
    check(opencl().clEnqueueReadBuffer(queue_, buffer, blocking ? CL_TRUE : CL_FALSE, 0, bytes,
                                       destination, 0, nullptr, nullptr),
          "clEnqueueReadBuffer");
}

void direct_queue::launch_one(cl_kernel kernel) const {
    // Static arrays give a zero offset and a global and local size of one in one dimension, with
    // no arrays built on each launch.
    static constexpr std::size_t offset[3] = {0, 0, 0};
    static constexpr std::size_t one[3] = {1, 1, 1};
    check(opencl().clEnqueueNDRangeKernel(queue_, kernel, 1, offset, one, one, 0, nullptr, nullptr),
          "clEnqueueNDRangeKernel");
}

void direct_queue::finish() const {
    check(opencl().clFinish(queue_), "clFinish");
}

}  // namespace norvel::bench
