// Blocking buffer write + read through the binding against the same two calls made directly on
// OpenCL, in one process on one device and one queue, for 4 bytes and 64 MiB. Prints the time
// of each and their ratio (binding / direct); the binding is meant to stay within 1.05 and to
// copy nothing of its own.
//
// The binding serves PoCL only as a presented OpenCL version, so the process loads the OpenCL
// test layer presenting 1.2; the direct calls go through the same layer, so the ratio shows
// what the binding and libqv add. Usage: buffer_round_trip_bench [--brief]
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
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_1_2/memory_object.h"
#include "opencl_layer_control.h"

namespace cl12 = norvel::quarn::opencl_1_2;
using clock_type = std::chrono::steady_clock;

namespace {

struct direct_opencl {
    decltype(&clEnqueueWriteBuffer) write;
    decltype(&clEnqueueReadBuffer) read;
};

direct_opencl load_direct_opencl() {
    // The layer is already loaded: this gives the same library libqv uses.
    void* library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        throw std::runtime_error("libOpenCL.so cannot be opened");
    }
    return {
        reinterpret_cast<decltype(&clEnqueueWriteBuffer)>(dlsym(library, "clEnqueueWriteBuffer")),
        reinterpret_cast<decltype(&clEnqueueReadBuffer)>(dlsym(library, "clEnqueueReadBuffer"))};
}

struct plan {
    std::size_t size;
    int pairs;  // write + read pairs timed on each side
};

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

// Times one write + read pair at a time, alternating the sides pair by pair so that the drift
// of a shared machine touches both alike, and compares the medians.
void run(const plan& p, const direct_opencl& cl, cl12::context& context,
         cl12::command_queue& queue) {
    cl12::buffer buffer = context.create_buffer(CL_MEM_READ_WRITE, p.size, nullptr);
    std::vector<unsigned char> source(p.size, 0x5A);
    std::vector<unsigned char> destination(p.size, 0);
    auto* raw_queue = reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(queue));
    auto* raw_buffer = reinterpret_cast<cl_mem>(cl12::raw::get_raw_memory_object(buffer));

    const auto direct_pair = [&] {
        check(
            cl.write(raw_queue, raw_buffer, CL_TRUE, 0, p.size, source.data(), 0, nullptr, nullptr),
            "clEnqueueWriteBuffer");
        check(cl.read(raw_queue, raw_buffer, CL_TRUE, 0, p.size, destination.data(), 0, nullptr,
                      nullptr),
              "clEnqueueReadBuffer");
    };
    const auto binding_pair = [&] {
        queue.enqueue_command_without_event(
            cl12::write_buffer(buffer, true, 0, p.size, source.data()));
        queue.enqueue_command_without_event(
            cl12::read_buffer(buffer, true, 0, p.size, destination.data()));
    };
    const auto timed = [](const auto& pair) {
        const auto start = clock_type::now();
        pair();
        return seconds_since(start);
    };

    direct_pair();  // touches the buffer's pages before anything is timed
    binding_pair();
    std::vector<double> direct;
    std::vector<double> binding;
    for (int i = 0; i < p.pairs; ++i) {
        if (i % 2 == 0) {
            direct.push_back(timed(direct_pair));
            binding.push_back(timed(binding_pair));
        } else {
            binding.push_back(timed(binding_pair));
            direct.push_back(timed(direct_pair));
        }
    }
    if (std::memcmp(source.data(), destination.data(), p.size) != 0) {
        throw std::runtime_error("the bytes read back differ from those written");
    }
    const double d = median(direct);
    const double b = median(binding);
    std::printf("%10zu bytes  direct %10.1f us  binding %10.1f us  ratio %.3f\n", p.size, d * 1e6,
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
    const std::vector<plan> plans = brief ? std::vector<plan>{{4, 20}, {64u << 20, 2}}
                                          : std::vector<plan>{{4, 4000}, {64u << 20, 60}};
    for (const plan& p : plans) {
        run(p, cl, context, queue);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
    try {
        return bench(brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "buffer_round_trip_bench: %s\n", e.what());
        return 1;
    }
}
