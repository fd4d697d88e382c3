// 64 MiB copied into a device buffer and back, as a lowered graph of two copy commands run by
// the device's worker, against the same clEnqueueWriteBuffer, clEnqueueReadBuffer and clFinish
// made directly by the calling thread on a queue of the same context. The graph's road adds
// the lowering, two hand-overs between threads, the event checks and the state machines; the
// goal is at most 1.1 times the direct cost.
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
#include <vector>

#include "child_process.h"
#include "devices/opencl_device.h"
#include "objects/data_types.h"
#include "objects/library_memory.h"
#include "opencl/opencl_1_2/device_discovery.h"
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
void run_chain(const std::shared_ptr<talvo::library_device>& device,
               const std::shared_ptr<talvo::logical_ir::logical_operation>& logical,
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
    void* library = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error("libOpenCL.so cannot be opened");
    const auto write =
        reinterpret_cast<decltype(&clEnqueueWriteBuffer)>(dlsym(library, "clEnqueueWriteBuffer"));
    const auto read =
        reinterpret_cast<decltype(&clEnqueueReadBuffer)>(dlsym(library, "clEnqueueReadBuffer"));
    const auto finish = reinterpret_cast<decltype(&clFinish)>(dlsym(library, "clFinish"));

    const std::vector<cl12::device> devices = cl12::get_all_devices();
    if (devices.empty()) {
        std::fputs("no OpenCL 1.2 device\n", stderr);
        return 1;
    }
    const std::uint64_t size = brief ? 4096 : 64ull << 20;
    std::vector<unsigned char> in(size, 0x5A);
    std::vector<unsigned char> out(size, 0);

    const auto device = std::make_shared<talvo::opencl_1_2_device>(devices.front());
    device->initialize();
    const auto memory = std::make_shared<talvo::library_memory>(byte_type, size, "bench");
    const auto request = [&] { return talvo::logical_ir::allocate_memory::create(memory); };
    const auto on_device = std::make_shared<talvo::device_memory>(device);
    {
        const auto logical = request();
        run_chain(device, logical,
                  {talvo::physical_ir::allocate_device_memory::create(logical, on_device, byte_type,
                                                                      size)});
    }
    const auto host_in = std::make_shared<talvo::host_memory>();
    host_in->set_allocation(static_cast<const void*>(in.data()), byte_type, size);
    const auto host_out = std::make_shared<talvo::host_memory>();
    host_out->set_allocation(static_cast<void*>(out.data()), byte_type, size);

    cl12::context context = cl12::create_context({}, {devices.front()}, nullptr, nullptr);
    cl12::command_queue direct_queue = context.create_command_queue(devices.front(), false, false);
    cl12::buffer buffer = context.create_buffer(CL_MEM_READ_WRITE, size, nullptr);
    auto* raw_queue =
        reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(direct_queue));
    auto* raw_buffer = reinterpret_cast<cl_mem>(cl12::raw::get_raw_memory_object(buffer));

    const auto direct = [&] {
        check(write(raw_queue, raw_buffer, CL_FALSE, 0, size, in.data(), 0, nullptr, nullptr),
              "clEnqueueWriteBuffer");
        check(read(raw_queue, raw_buffer, CL_FALSE, 0, size, out.data(), 0, nullptr, nullptr),
              "clEnqueueReadBuffer");
        check(finish(raw_queue), "clFinish");
    };
    const auto through_worker = [&] {
        const auto logical = request();
        run_chain(device, logical,
                  {talvo::physical_ir::copy_host_to_device::create(logical, host_in, on_device, 0,
                                                                   0, size),
                   talvo::physical_ir::copy_device_to_host::create(logical, on_device, host_out, 0,
                                                                   0, size)});
    };
    const auto timed = [](const auto& work) {
        const auto start = clock_type::now();
        work();
        return seconds_since(start);
    };

    direct();
    through_worker();
    const int rounds = brief ? 2 : 40;
    std::vector<double> direct_times;
    std::vector<double> worker_times;
    // Alternating one by one, so that the drift of a shared machine touches both alike.
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            direct_times.push_back(timed(direct));
            worker_times.push_back(timed(through_worker));
        } else {
            worker_times.push_back(timed(through_worker));
            direct_times.push_back(timed(direct));
        }
    }
    {
        const auto logical = request();
        run_chain(device, logical,
                  {talvo::physical_ir::free_device_memory::create(logical, on_device)});
    }
    device->shutdown();
    if (out != in)
        throw std::runtime_error("the bytes read back differ from those written");
    const double d = median(direct_times);
    const double w = median(worker_times);
    std::printf(
        "copy in and out, %llu bytes  direct %8.3f ms  dispatch %8.3f ms  ratio %.3f "
        "(goal <= 1.1)\n",
        static_cast<unsigned long long>(size), d * 1e3, w * 1e3, w / d);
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
