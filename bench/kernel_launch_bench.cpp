// An empty kernel launched and waited for (clEnqueueNDRangeKernel + clFinish) through the
// binding against the same two calls made directly on OpenCL, in one process on one device,
// queue and kernel. Prints the time per launch of each and their ratio (binding / direct); the
// binding is meant to stay within 1.05.
//
// The binding serves PoCL only as a presented OpenCL version, so the process loads the OpenCL
// test layer presenting 1.2; the direct calls go through the same layer, so the ratio shows
// what the binding and libqv add. Usage: kernel_launch_bench [--brief]
#include <CL/cl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_1_2/kernel_launches.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl_layer_control.h"

namespace cl12 = norvel::quarn::opencl_1_2;
using clock_type = std::chrono::steady_clock;

namespace {

struct direct_opencl {
    decltype(&clEnqueueNDRangeKernel) launch;
    decltype(&clFinish) finish;
};

direct_opencl load_direct_opencl() {
    // The layer is already loaded: this gives the same library libqv uses.
    void* library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        throw std::runtime_error("libOpenCL.so cannot be opened");
    }
    return {reinterpret_cast<decltype(&clEnqueueNDRangeKernel)>(
                dlsym(library, "clEnqueueNDRangeKernel")),
            reinterpret_cast<decltype(&clFinish)>(dlsym(library, "clFinish"))};
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void check(cl_int status, const char* what) {
    if (status != CL_SUCCESS) {
        throw std::runtime_error(std::string(what) + " failed with " + std::to_string(status));
    }
}

// Times one launch + finish at a time, alternating the sides launch by launch so that the
// drift of a shared machine touches both alike, and compares the medians. Both sides pass the
// same offset, global and local sizes; the binding builds its command on every launch, as a
// caller would.
void run(int launches, const direct_opencl& cl, cl12::command_queue& queue,
         const cl12::kernel& kernel) {
    auto* raw_queue = reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(queue));
    auto* raw_kernel = reinterpret_cast<cl_kernel>(cl12::raw::get_raw_kernel(kernel));
    const std::size_t offset[3] = {0, 0, 0};
    const std::size_t global[3] = {1, 1, 1};
    const std::size_t local[3] = {1, 1, 1};

    const auto direct_launch = [&] {
        check(cl.launch(raw_queue, raw_kernel, 1, offset, global, local, 0, nullptr, nullptr),
              "clEnqueueNDRangeKernel");
        check(cl.finish(raw_queue), "clFinish");
    };
    const auto binding_launch = [&] {
        queue.enqueue_command_without_event(
            cl12::nd_range_kernel(kernel, 1, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}));
        queue.finish();
    };
    const auto timed = [](const auto& launch) {
        const auto start = clock_type::now();
        launch();
        return seconds_since(start);
    };

    direct_launch();  // the first launch prepares the kernel; nothing of it is timed
    binding_launch();
    std::vector<double> direct;
    std::vector<double> binding;
    for (int i = 0; i < launches; ++i) {
        if (i % 2 == 0) {
            direct.push_back(timed(direct_launch));
            binding.push_back(timed(binding_launch));
        } else {
            binding.push_back(timed(binding_launch));
            direct.push_back(timed(direct_launch));
        }
    }
    const double d = median(direct);
    const double b = median(binding);
    std::printf("empty kernel + finish  direct %8.1f us  binding %8.1f us  ratio %.3f\n", d * 1e6,
                b * 1e6, b / d);
}

int bench(bool brief) {
    unsetenv("QV_LOG_LEVEL");
    unsetenv("QUARN_LOG_LEVEL");
    const std::string directory = norvel::test::make_temporary_directory();
    norvel::test::opencl_layer_config config;
    config.present_all("1.2");
    const auto variable = config.write(directory + "/layer.conf");
    setenv(variable.first.c_str(), variable.second->c_str(), 1);
    norvel::test::preload_opencl_layer();
    const direct_opencl cl = load_direct_opencl();

    const std::vector<cl12::device> devices = cl12::get_all_devices();
    if (devices.empty()) {
        std::fputs("no OpenCL 1.2 device\n", stderr);
        return 1;
    }
    cl12::context context = cl12::create_context({}, {devices.front()}, nullptr, nullptr);
    cl12::command_queue queue = context.create_command_queue(devices.front(), false, false);
    cl12::program program = context.create_program_from_source("__kernel void empty(void) {}");
    program.build(devices, "", nullptr, nullptr);
    const cl12::kernel kernel = program.create_kernel("empty");
    run(brief ? 20 : 4000, cl, queue, kernel);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
    try {
        return bench(brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kernel_launch_bench: %s\n", e.what());
        return 1;
    }
}
