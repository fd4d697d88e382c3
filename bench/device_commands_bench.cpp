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
// Each is measured alternating request by request and back to back (rounds of requests in a
// row). The device object is initialised (its context, queue and worker); each request goes
// through dispatch. PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct
// calls go through the same layer, on a context of their own.
// Usage: device_commands_bench [--brief] [--load N]
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alternating_timer.h"
#include "arm_report.h"
#include "bench_main.h"
#include "binding_1_2_queue.h"
#include "devices/library_program.h"
#include "devices/opencl_device.h"
#include "direct_context.h"
#include "objects/data_types.h"
#include "objects/ir_header.h"
#include "objects/kernel_argument_capture.h"
#include "objects/library_memory.h"
#include "opencl_layer_setup.h"
#include "scheduler/dispatch_operations.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/physical_kinds.h"

namespace talvo = norvel::talvo::library;
using namespace norvel::bench;

namespace {

constexpr std::uint64_t byte_type = talvo::data_type_named("uint8_t");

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

void bench_copies(bool brief, const cl12::device& opencl_device,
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

    direct_context own(raw_device(opencl_device));
    cl_mem buffer = own.create_buffer(size);
    const auto direct = [&] {
        own.queue().write(buffer, false, size, in.data());
        own.queue().read(buffer, false, size, out.data());
        own.queue().finish();
    };
    const auto dispatched = [&] {
        const auto logical = request();
        run_chain(logical, {talvo::physical_ir::copy_host_to_device::create(logical, host_in,
                                                                            on_device, 0, 0, size),
                            talvo::physical_ir::copy_device_to_host::create(logical, on_device,
                                                                            host_out, 0, 0, size)});
    };
    const side_medians alternating = alternate(brief ? 2 : 40, direct, dispatched);
    const back_to_back_medians in_a_row =
        back_to_back(brief ? 2 : 6, brief ? 1 : 6, direct, dispatched);
    {
        const auto logical = request();
        run_chain(logical, {talvo::physical_ir::free_device_memory::create(logical, on_device)});
    }
    if (out != in)
        throw std::runtime_error("the bytes read back differ from those written");
    const std::string what = "copy in and out, " + std::to_string(size) + " B";
    print_arms(what.c_str(), "dispatch", alternating, in_a_row);
}

void bench_launches(bool brief, const cl12::device& opencl_device,
                    const std::shared_ptr<talvo::library_device>& device) {
    const std::string source = "__kernel void empty(void) {}";
    const talvo::build_result built = device->load_device_ir(
        std::make_shared<talvo::empty_ir_header>(), 1, {source.begin(), source.end()}, "", "bench");
    if (!built.get_success())
        throw std::runtime_error("the empty kernel does not build: " + built.get_log());
    const std::shared_ptr<talvo::library_kernel> kernel = built.get_program()->get_kernel("empty");
    const auto memory = std::make_shared<talvo::library_memory>(byte_type, 1, "bench");

    direct_context own(raw_device(opencl_device));
    cl_kernel empty = own.create_kernel(source.c_str(), "empty");
    // Both sides: no offset, one work-item in a work-group of one.
    const auto direct = [&] {
        own.queue().launch_one(empty);
        own.queue().finish();
    };
    const auto dispatched = [&] {
        const auto logical = talvo::logical_ir::allocate_memory::create(memory);
        run_chain(logical, {talvo::physical_ir::kernel::create(
                               logical, device, kernel, talvo::kernel_argument_capture({}), 1,
                               {0, 0, 0}, {1, 1, 1}, {1, 1, 1})});
    };
    const side_medians alternating = alternate(brief ? 4 : 4000, direct, dispatched);
    const back_to_back_medians in_a_row =
        back_to_back(brief ? 2 : 20, brief ? 4 : 300, direct, dispatched);
    print_arms("empty kernel launch", "dispatch", alternating, in_a_row);
}

int bench(bool brief) {
    present_all_through_layer("1.2");
    const std::vector<cl12::device> devices = devices_1_2();
    const auto device = std::make_shared<talvo::opencl_1_2_device>(devices.front());
    device->initialize();
    bench_copies(brief, devices.front(), device);
    bench_launches(brief, devices.front(), device);
    device->shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_bench(argc, argv, "device_commands_bench", bench);
}
