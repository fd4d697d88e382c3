// Two requests through dispatch and the device's worker against the same OpenCL calls made
// directly by the calling thread on a queue of a context of its own:
// - 64 MiB copied into a device buffer and back (a lowered graph of two copy commands) against
//   clEnqueueWriteBuffer, clEnqueueReadBuffer and clFinish; goal at most 1.1 times the direct
//   cost;
// - an empty kernel launched over one work-item (one launch command, which sets up a fresh
//   OpenCL kernel for every launch) against clEnqueueNDRangeKernel and clFinish on one kernel;
//   goal at most 1.3.
// The graph's road adds the lowering, two hand-overs between threads, the event checks and the
// state machines.
//
// The device object is initialised (its context, queue and worker); each request goes through
// dispatch. PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct calls go
// through the same layer, on a context of their own.
// Usage: device_commands_bench [--brief]
#include <CL/cl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "devices/library_program.h"
#include "devices/opencl_device.h"
#include "objects/data_types.h"
#include "objects/ir_header.h"
#include "objects/kernel_argument_capture.h"
#include "objects/library_memory.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_1_2/kernel.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl_layer_control.h"
#include "scheduler/dispatch_operations.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/physical_kinds.h"

namespace cl12 = norvel::quarn::opencl_1_2;
namespace talvo = norvel::talvo::library;
using clock_type = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t byte_type = talvo::data_type_named("uint8_t");

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void check(cl_int status, const char* what) {
    if (status != CL_SUCCESS)
        throw std::runtime_error(std::string(what) + " failed with " + std::to_string(status));
}

// One request as the scheduler would make it: a chain of physical operations under one logical
// operation, lowered, queued on the device and waited for.
void run_chain(const std::shared_ptr<talvo::logical_ir::logical_operation>& logical,
               const std::vector<std::shared_ptr<talvo::physical_ir::physical_operation>>& steps) {
    talvo::physical_dag graph;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        graph.insert_node(steps[i]);
        if (i > 0)
            graph.insert_edge(steps[i - 1], steps[i]);
    }
    logical->set_physical_operation_count(steps.size());
    logical->set_submitted();
    talvo::dispatch_operations(graph);
    const talvo::notifier done = logical->get_notifier();
    while (!logical->is_complete())
        done.wait([&] { return logical->is_complete(); });
    if (logical->get_error() != nullptr)
        throw std::runtime_error("a request through the worker failed");
}

struct direct_opencl {
    decltype(&clEnqueueWriteBuffer) write;
    decltype(&clEnqueueReadBuffer) read;
    decltype(&clEnqueueNDRangeKernel) launch;
    decltype(&clFinish) finish;
};

direct_opencl load_direct_opencl() {
    // The layer is already loaded: this gives the same library libqv uses.
    void* library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error("libOpenCL.so cannot be opened");
    return {
        reinterpret_cast<decltype(&clEnqueueWriteBuffer)>(dlsym(library, "clEnqueueWriteBuffer")),
        reinterpret_cast<decltype(&clEnqueueReadBuffer)>(dlsym(library, "clEnqueueReadBuffer")),
        reinterpret_cast<decltype(&clEnqueueNDRangeKernel)>(
            dlsym(library, "clEnqueueNDRangeKernel")),
        reinterpret_cast<decltype(&clFinish)>(dlsym(library, "clFinish"))};
}

// The median seconds of each side over the rounds, after one untimed run of each. The sides
// alternate one by one, so that the drift of a shared machine touches both alike.
template <typename Direct, typename Dispatched>
std::pair<double, double> alternate(int rounds, const Direct& direct,
                                    const Dispatched& dispatched) {
    const auto timed = [](const auto& work) {
        const auto start = clock_type::now();
        work();
        return seconds_since(start);
    };
    direct();
    dispatched();
    std::vector<double> direct_times;
    std::vector<double> dispatched_times;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            direct_times.push_back(timed(direct));
            dispatched_times.push_back(timed(dispatched));
        } else {
            dispatched_times.push_back(timed(dispatched));
            direct_times.push_back(timed(direct));
        }
    }
    return {median(direct_times), median(dispatched_times)};
}

void bench_copies(bool brief, const direct_opencl& cl, const cl12::device& opencl_device,
                  const std::shared_ptr<talvo::library_device>& device) {
    const std::uint64_t size = brief ? 4096 : 64ull << 20;
    std::vector<unsigned char> in(size, 0x5A);
    std::vector<unsigned char> out(size, 0);

    const auto memory = std::make_shared<talvo::library_memory>(byte_type, size, "bench");
    const auto request = [&] { return talvo::logical_ir::allocate_memory::create(memory); };
    const auto on_device = std::make_shared<talvo::device_memory>(device);
    {
        const auto logical = request();
        run_chain(logical, {talvo::physical_ir::allocate_device_memory::create(logical, on_device,
                                                                               byte_type, size)});
    }
    const auto host_in = std::make_shared<talvo::host_memory>();
    host_in->set_allocation(static_cast<const void*>(in.data()), byte_type, size);
    const auto host_out = std::make_shared<talvo::host_memory>();
    host_out->set_allocation(static_cast<void*>(out.data()), byte_type, size);

    cl12::context context = cl12::create_context({}, {opencl_device}, nullptr, nullptr);
    cl12::command_queue direct_queue = context.create_command_queue(opencl_device, false, false);
    cl12::buffer buffer = context.create_buffer(CL_MEM_READ_WRITE, size, nullptr);
    auto* raw_queue =
        reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(direct_queue));
    auto* raw_buffer = reinterpret_cast<cl_mem>(cl12::raw::get_raw_memory_object(buffer));

    const auto direct = [&] {
        check(cl.write(raw_queue, raw_buffer, CL_FALSE, 0, size, in.data(), 0, nullptr, nullptr),
              "clEnqueueWriteBuffer");
        check(cl.read(raw_queue, raw_buffer, CL_FALSE, 0, size, out.data(), 0, nullptr, nullptr),
              "clEnqueueReadBuffer");
        check(cl.finish(raw_queue), "clFinish");
    };
    const auto dispatched = [&] {
        const auto logical = request();
        run_chain(logical, {talvo::physical_ir::copy_host_to_device::create(logical, host_in,
                                                                            on_device, 0, 0, size),
                            talvo::physical_ir::copy_device_to_host::create(logical, on_device,
                                                                            host_out, 0, 0, size)});
    };
    const auto [d, w] = alternate(brief ? 2 : 40, direct, dispatched);
    {
        const auto logical = request();
        run_chain(logical, {talvo::physical_ir::free_device_memory::create(logical, on_device)});
    }
    if (out != in)
        throw std::runtime_error("the bytes read back differ from those written");
    std::printf(
        "copy in and out, %llu bytes  direct %8.3f ms  dispatch %8.3f ms  ratio %.3f "
        "(goal <= 1.1)\n",
        static_cast<unsigned long long>(size), d * 1e3, w * 1e3, w / d);
}

void bench_launches(bool brief, const direct_opencl& cl, const cl12::device& opencl_device,
                    const std::shared_ptr<talvo::library_device>& device) {
    const std::string source = "__kernel void empty(void) {}";
    const talvo::build_result built = device->load_device_ir(
        std::make_shared<talvo::empty_ir_header>(), 1, {source.begin(), source.end()}, "", "bench");
    if (!built.get_success())
        throw std::runtime_error("the empty kernel does not build: " + built.get_log());
    const std::shared_ptr<talvo::library_kernel> kernel = built.get_program()->get_kernel("empty");
    const auto memory = std::make_shared<talvo::library_memory>(byte_type, 1, "bench");

    cl12::context context = cl12::create_context({}, {opencl_device}, nullptr, nullptr);
    cl12::command_queue direct_queue = context.create_command_queue(opencl_device, false, false);
    cl12::program program = context.create_program_from_source(source);
    program.build({opencl_device}, "", nullptr, nullptr);
    const cl12::kernel direct_kernel = program.create_kernel("empty");
    auto* raw_queue =
        reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(direct_queue));
    auto* raw_kernel = reinterpret_cast<cl_kernel>(cl12::raw::get_raw_kernel(direct_kernel));

    // Both sides: no offset, one work-item in a work-group of one.
    const std::size_t offset[3] = {0, 0, 0};
    const std::size_t global[3] = {1, 1, 1};
    const std::size_t local[3] = {1, 1, 1};
    const auto direct = [&] {
        check(cl.launch(raw_queue, raw_kernel, 1, offset, global, local, 0, nullptr, nullptr),
              "clEnqueueNDRangeKernel");
        check(cl.finish(raw_queue), "clFinish");
    };
    const auto dispatched = [&] {
        const auto logical = talvo::logical_ir::allocate_memory::create(memory);
        run_chain(logical, {talvo::physical_ir::kernel::create(
                               logical, device, kernel, talvo::kernel_argument_capture({}), 1,
                               {0, 0, 0}, {1, 1, 1}, {1, 1, 1})});
    };
    const auto [d, w] = alternate(brief ? 4 : 4000, direct, dispatched);
    std::printf(
        "empty kernel launch  direct %8.1f us  dispatch %8.1f us  ratio %.3f (goal <= 1.3)\n",
        d * 1e6, w * 1e6, w / d);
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

    const std::vector<cl12::device> devices = cl12::get_all_devices();
    if (devices.empty()) {
        std::fputs("no OpenCL 1.2 device\n", stderr);
        return 1;
    }
    const auto device = std::make_shared<talvo::opencl_1_2_device>(devices.front());
    device->initialize();
    bench_copies(brief, cl, devices.front(), device);
    bench_launches(brief, cl, devices.front(), device);
    device->shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
    try {
        return bench(brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "device_commands_bench: %s\n", e.what());
        return 1;
    }
}
