// One-command graphs (a 4-byte write) run by a device's worker thread against the same write
// and a clFinish made directly on OpenCL by the calling thread. The graph's road adds two
// hand-overs between threads (submission wakes the worker; completion wakes the waiter), the
// event check and the command's state machine; the goal is at most 1.25 times the direct cost.
// Measured alternating graph by graph and back to back (rounds of many graphs in a row).
//
// PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct calls go through
// the same layer. Usage: worker_handoff_bench [--brief] [--load N]
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "alternating_timer.h"
#include "arm_report.h"
#include "bench_main.h"
#include "binding_1_2_queue.h"
#include "commands/opencl_device_command.h"
#include "devices/opencl_device.h"
#include "devices/opencl_device_work_dispatcher.h"
#include "direct_opencl.h"
#include "objects/library_memory.h"
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl_layer_setup.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/physical_kinds.h"

namespace talvo = norvel::talvo::library;
using namespace norvel::bench;

namespace {

// The write as a device command of OpenCL 1.2.
class write_command final : public talvo::device_ir::opencl_device_command<cl12::traits> {
public:
    write_command(std::shared_ptr<talvo::physical_ir::physical_operation> parent,
                  cl12::buffer& buffer, const std::uint32_t& value)
        : opencl_device_command(std::move(parent)), buffer_(buffer), value_(value) {}

    cl12::event execute(cl12::command_queue& queue, unsigned int event_count,
                        _qv_cl_event* const* wait_list) override {
        auto event = queue.enqueue_command(
            cl12::write_buffer(buffer_, false, 0, sizeof value_, &value_), event_count, wait_list);
        set_submitted();
        return event;
    }
    std::string to_string() const override { return "write_command"; }

private:
    cl12::buffer& buffer_;
    const std::uint32_t& value_;
};

// One request as the scheduler would make it: a logical operation, one physical operation,
// one command; submitted, then waited for.
void run_graph(talvo::library_device& device, const std::shared_ptr<talvo::library_device>& owner,
               const std::shared_ptr<talvo::library_memory>& memory, cl12::buffer& buffer,
               const std::uint32_t& value) {
    const auto logical = talvo::logical_ir::allocate_memory::create(memory);
    logical->set_physical_operation_count(1);
    logical->set_submitted();
    const auto step =
        talvo::physical_ir::synchronize_device_to_device_release::create(logical, owner, owner, 0);
    step->set_device_command_count(1);
    step->set_submitted();
    talvo::command_dag graph;
    graph.insert_node(std::make_shared<write_command>(step, buffer, value));
    device.submit_dag(std::move(graph));
    const talvo::notifier done = logical->get_notifier();
    while (!logical->is_complete())
        done.wait([&] { return logical->is_complete(); });
    if (logical->get_error() != nullptr)
        throw std::runtime_error("a write through the worker failed");
}

int bench(bool brief) {
    present_all_through_layer("1.2");
    binding_1_2_queue binding;
    cl12::buffer buffer = binding.context.create_buffer(CL_MEM_READ_WRITE, 4, nullptr);
    const std::uint32_t value = 0x5A5A5A5A;
    const direct_queue direct_commands(raw_queue(binding.queue));
    cl_mem raw = raw_buffer(buffer);

    const auto device = std::make_shared<talvo::opencl_1_2_device>(binding.devices.front());
    device->set_dispatcher(
        std::make_unique<talvo::opencl_device_work_dispatcher<cl12::context>>(binding.context));
    device->get_dispatcher().start();
    const auto memory = std::make_shared<talvo::library_memory>(12, 1, "bench");

    const auto direct = [&] {
        direct_commands.write(raw, false, sizeof value, &value);
        direct_commands.finish();
    };
    const auto through_worker = [&] { run_graph(*device, device, memory, buffer, value); };
    const side_medians alternating = alternate(brief ? 20 : 10000, direct, through_worker);
    const back_to_back_medians in_a_row =
        back_to_back(brief ? 2 : 20, brief ? 10 : 500, direct, through_worker);
    device->get_dispatcher().shutdown();
    print_arms("one-command graph", "worker", alternating, in_a_row);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_bench(argc, argv, "worker_handoff_bench", bench);
}
