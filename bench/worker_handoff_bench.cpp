// One-command graphs (a 4-byte write) run by a device's worker thread against the same write
// and a clFinish made directly on OpenCL by the calling thread. The graph's road adds two
// hand-overs between threads (submission wakes the worker; completion wakes the waiter), the
// event check and the command's state machine; the goal is at most 1.25 times the direct cost.
//
// PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct calls go through
// the same layer. Usage: worker_handoff_bench [--brief]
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
#include "commands/opencl_device_command.h"
#include "devices/opencl_device.h"
#include "devices/opencl_device_work_dispatcher.h"
#include "objects/library_memory.h"
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl_layer_control.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/physical_kinds.h"

namespace cl12 = norvel::quarn::opencl_1_2;
namespace talvo = norvel::talvo::library;
using clock_type = std::chrono::steady_clock;

namespace {

// The write as a device command of OpenCL 1.2.
class write_command final : public talvo::device_ir::opencl_1_2::opencl_1_2_device_command {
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
    const auto finish = reinterpret_cast<decltype(&clFinish)>(dlsym(library, "clFinish"));

    const std::vector<cl12::device> devices = cl12::get_all_devices();
    if (devices.empty()) {
        std::fputs("no OpenCL 1.2 device\n", stderr);
        return 1;
    }
    cl12::context context = cl12::create_context({}, {devices.front()}, nullptr, nullptr);
    cl12::command_queue direct_queue = context.create_command_queue(devices.front(), false, false);
    cl12::buffer buffer = context.create_buffer(CL_MEM_READ_WRITE, 4, nullptr);
    const std::uint32_t value = 0x5A5A5A5A;
    auto* raw_queue =
        reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(direct_queue));
    auto* raw_buffer = reinterpret_cast<cl_mem>(cl12::raw::get_raw_memory_object(buffer));

    const auto device = std::make_shared<talvo::opencl_1_2_device>(devices.front());
    device->set_dispatcher(
        std::make_unique<talvo::opencl_device_work_dispatcher<cl12::context>>(context));
    device->get_dispatcher().start();
    const auto memory = std::make_shared<talvo::library_memory>(12, 1, "bench");

    const auto direct = [&] {
        check(write(raw_queue, raw_buffer, CL_FALSE, 0, sizeof value, &value, 0, nullptr, nullptr),
              "clEnqueueWriteBuffer");
        check(finish(raw_queue), "clFinish");
    };
    const auto through_worker = [&] { run_graph(*device, device, memory, buffer, value); };
    const auto timed = [](const auto& work) {
        const auto start = clock_type::now();
        work();
        return seconds_since(start);
    };

    direct();
    through_worker();
    const int graphs = brief ? 20 : 10000;
    std::vector<double> direct_times;
    std::vector<double> worker_times;
    // Alternating one by one, so that the drift of a shared machine touches both alike.
    for (int i = 0; i < graphs; ++i) {
        if (i % 2 == 0) {
            direct_times.push_back(timed(direct));
            worker_times.push_back(timed(through_worker));
        } else {
            worker_times.push_back(timed(through_worker));
            direct_times.push_back(timed(direct));
        }
    }
    device->get_dispatcher().shutdown();
    const double d = median(direct_times);
    const double w = median(worker_times);
    std::printf(
        "%d one-command graphs  direct %8.1f us  worker %8.1f us  added %6.1f us  ratio %.3f\n",
        graphs, d * 1e6, w * 1e6, (w - d) * 1e6, w / d);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
    try {
        return bench(brief);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker_handoff_bench: %s\n", e.what());
        return 1;
    }
}
