// The runtime's C interface against the same work done directly on OpenCL, in one process on
// one device: a 64 MiB write and read of data that lives on the device, 4-byte reads of it,
// and empty kernel calls. Each C request waits for its work, so the direct side finishes its
// queue after every command too. Prints the time per request of each side and their ratio
// (C interface / direct); goals: 1.1 for 64 MiB, 1.3 for 4-byte reads, 1.35 for empty kernels.
//
// PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct calls go through the
// same layer. Usage: c_interface_bench [--brief]
#include <CL/cl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "interface/talvo_abi.h"
#include "opencl_layer_control.h"

using clock_type = std::chrono::steady_clock;

namespace {

// clang-format off
#define NORVEL_BENCH_OPENCL_FUNCTIONS(X) \
    X(clGetPlatformIDs) \
    X(clGetDeviceIDs) \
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

direct_opencl load_direct_opencl() {
    // The layer is already loaded: this gives the same library the runtime uses.
    void* library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error("libOpenCL.so cannot be opened");
    direct_opencl cl{};
#define NORVEL_BENCH_LOAD(name) \
    cl.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));
    NORVEL_BENCH_OPENCL_FUNCTIONS(NORVEL_BENCH_LOAD)
#undef NORVEL_BENCH_LOAD
    return cl;
}

void check(long status, const char* what) {
    if (status != 0)
        throw std::runtime_error(std::string(what) + " failed with " + std::to_string(status));
}

const char* const kernels =
    "__kernel void empty(void) {}\n"
    "__kernel void touch(__global uint* data) { data[0] += 0; }\n";

// One context, queue, program and 64 MiB buffer made directly on OpenCL.
struct direct_side {
    const direct_opencl& cl;
    cl_context context = nullptr;
    cl_command_queue queue = nullptr;
    cl_program program = nullptr;
    cl_kernel empty = nullptr;
    cl_mem buffer = nullptr;

    direct_side(const direct_opencl& functions, std::size_t bytes) : cl(functions) {
        cl_platform_id platform = nullptr;
        cl_device_id device = nullptr;
        cl_int status = 0;
        check(cl.clGetPlatformIDs(1, &platform, nullptr), "clGetPlatformIDs");
        check(cl.clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr),
              "clGetDeviceIDs");
        context = cl.clCreateContext(nullptr, 1, &device, nullptr, nullptr, &status);
        check(status, "clCreateContext");
        queue = cl.clCreateCommandQueue(context, device, 0, &status);
        check(status, "clCreateCommandQueue");
        const char* source = kernels;
        program = cl.clCreateProgramWithSource(context, 1, &source, nullptr, &status);
        check(status, "clCreateProgramWithSource");
        check(cl.clBuildProgram(program, 1, &device, "", nullptr, nullptr), "clBuildProgram");
        empty = cl.clCreateKernel(program, "empty", &status);
        check(status, "clCreateKernel");
        buffer = cl.clCreateBuffer(context, CL_MEM_READ_WRITE, bytes, nullptr, &status);
        check(status, "clCreateBuffer");
    }
    ~direct_side() {
        cl.clReleaseMemObject(buffer);
        cl.clReleaseKernel(empty);
        cl.clReleaseProgram(program);
        cl.clReleaseCommandQueue(queue);
        cl.clReleaseContext(context);
    }
    direct_side(const direct_side&) = delete;
    direct_side& operator=(const direct_side&) = delete;

    void write(std::size_t bytes, const void* source) {
        check(
            cl.clEnqueueWriteBuffer(queue, buffer, CL_TRUE, 0, bytes, source, 0, nullptr, nullptr),
            "clEnqueueWriteBuffer");
        check(cl.clFinish(queue), "clFinish");
    }
    void read(std::size_t bytes, void* destination) {
        check(cl.clEnqueueReadBuffer(queue, buffer, CL_TRUE, 0, bytes, destination, 0, nullptr,
                                     nullptr),
              "clEnqueueReadBuffer");
        check(cl.clFinish(queue), "clFinish");
    }
    void launch_empty() {
        const std::size_t one = 1;
        check(cl.clEnqueueNDRangeKernel(queue, empty, 1, nullptr, &one, &one, 0, nullptr, nullptr),
              "clEnqueueNDRangeKernel");
        check(cl.clFinish(queue), "clFinish");
    }
};

// The same through the C interface: a memory object moved to the device by one kernel call.
struct c_interface_side {
    talvo_abi_device_array_s* devices = nullptr;
    talvo_abi_build_result_s* build = nullptr;
    talvo_abi_kernel_s* empty = nullptr;
    talvo_abi_memory_s* memory = nullptr;

    explicit c_interface_side(std::uint64_t elements) {
        check(talvo_abi_get_devices(nullptr, &devices, nullptr), "talvo_abi_get_devices");
        if (devices->count == 0)
            throw std::runtime_error("the runtime serves no device");
        check(talvo_abi_load_device_ir(nullptr, devices->devices[0], nullptr, 1, kernels,
                                       std::strlen(kernels), "", "bench", &build, nullptr),
              "talvo_abi_load_device_ir");
        talvo_abi_kernel_s* touch = nullptr;
        check(talvo_abi_get_kernel(nullptr, build->program, "empty", &empty, nullptr),
              "talvo_abi_get_kernel");
        check(talvo_abi_get_kernel(nullptr, build->program, "touch", &touch, nullptr),
              "talvo_abi_get_kernel");
        check(talvo_abi_memory_allocate_typed(nullptr, "bench", 7, elements, &memory, nullptr),
              "talvo_abi_memory_allocate_typed");
        const std::uint32_t zero = 0;
        check(talvo_abi_fill_memory(nullptr, memory, &zero, 0, elements, nullptr),
              "talvo_abi_fill_memory");
        const talvo_abi_kernel_argument_s argument = {TALVO_ABI_KERNEL_ARGUMENT_MEMORY,
                                                      reinterpret_cast<std::uintptr_t>(memory), 0};
        talvo_abi_launch_range_s one{};
        one.words[0] = TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE;
        one.words[1] = 1;
        one.words[2] = 1;
        one.words[3] = 1;
        one.words[4] = 1;
        one.words[5] = 1;
        check(talvo_abi_kernel_call(nullptr, touch, &argument, 1, &one, nullptr),
              "talvo_abi_kernel_call");
        talvo_abi_release_kernel(nullptr, touch);
    }
    ~c_interface_side() {
        talvo_abi_release_memory(nullptr, memory);
        talvo_abi_release_kernel(nullptr, empty);
        talvo_abi_release_program(nullptr, build->program);
        talvo_abi_free_build_result(nullptr, build);
        talvo_abi_release_device(nullptr, devices->devices[0]);
        talvo_abi_free_device_array(nullptr, devices);
    }
    c_interface_side(const c_interface_side&) = delete;
    c_interface_side& operator=(const c_interface_side&) = delete;

    static void wait(talvo_abi_future_s* future) {
        long code = -1;
        check(talvo_abi_wait_future(nullptr, future, &code, nullptr, nullptr),
              "talvo_abi_wait_future");
        check(code, "the request behind the future");
    }
    void write(std::uint64_t elements, const void* source) {
        talvo_abi_future_s* future = nullptr;
        check(talvo_abi_async_write_memory(nullptr, memory, 0, elements, source, &future, nullptr),
              "talvo_abi_async_write_memory");
        wait(future);
    }
    void read(std::uint64_t elements, void* destination) {
        talvo_abi_future_s* future = nullptr;
        check(talvo_abi_async_read_memory(nullptr, memory, 0, elements, destination, &future,
                                          nullptr),
              "talvo_abi_async_read_memory");
        wait(future);
    }
    void launch_empty() {
        talvo_abi_launch_range_s one{};
        one.words[0] = TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE;
        one.words[1] = 1;
        one.words[2] = 1;
        one.words[3] = 1;
        one.words[4] = 1;
        one.words[5] = 1;
        check(talvo_abi_kernel_call(nullptr, empty, nullptr, 0, &one, nullptr),
              "talvo_abi_kernel_call");
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Alternates the two sides run by run, so that the drift of a shared machine touches both
// alike, and compares the medians.
void compare(const char* what, int runs, const std::function<void()>& direct,
             const std::function<void()>& c_interface) {
    const auto timed = [](const std::function<void()>& work) {
        const auto start = clock_type::now();
        work();
        return std::chrono::duration<double>(clock_type::now() - start).count();
    };
    direct();
    c_interface();
    std::vector<double> direct_times;
    std::vector<double> c_times;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            direct_times.push_back(timed(direct));
            c_times.push_back(timed(c_interface));
        } else {
            c_times.push_back(timed(c_interface));
            direct_times.push_back(timed(direct));
        }
    }
    const double d = median(direct_times);
    const double c = median(c_times);
    std::printf("%-22s direct %10.1f us  C interface %10.1f us  ratio %.3f\n", what, d * 1e6,
                c * 1e6, c / d);
}

int bench(bool brief) {
    unsetenv("QV_LOG_LEVEL");
    unsetenv("QUARN_LOG_LEVEL");
    unsetenv("TALVO_LOG_LEVEL");
    const std::string directory = norvel::test::make_temporary_directory();
    norvel::test::opencl_layer_config config;
    config.present_all("1.2");
    const auto variable = config.write(directory + "/layer.conf");
    setenv(variable.first.c_str(), variable.second->c_str(), 1);
    norvel::test::preload_opencl_layer();
    const direct_opencl cl = load_direct_opencl();

    constexpr std::uint64_t elements = 16 * 1024 * 1024;  // 64 MiB of uint32
    const std::size_t bytes = elements * sizeof(std::uint32_t);
    std::vector<std::uint32_t> data(elements, 1);
    direct_side direct(cl, bytes);
    c_interface_side c_interface(elements);

    compare(
        "64 MiB write", brief ? 2 : 40, [&] { direct.write(bytes, data.data()); },
        [&] { c_interface.write(elements, data.data()); });
    compare(
        "64 MiB read", brief ? 2 : 40, [&] { direct.read(bytes, data.data()); },
        [&] { c_interface.read(elements, data.data()); });
    const int many = brief ? 20 : 10000;
    compare(
        "4-byte read", many, [&] { direct.read(4, data.data()); },
        [&] { c_interface.read(1, data.data()); });
    compare(
        "empty kernel call", many, [&] { direct.launch_empty(); },
        [&] { c_interface.launch_empty(); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
    try {
        return bench(brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "c_interface_bench: %s\n", e.what());
        return 1;
    }
}
