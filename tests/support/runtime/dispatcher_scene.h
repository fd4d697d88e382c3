// The scene of the dispatcher tests: a child process in front of the OpenCL test layer, with a
// device object per OpenCL device, each with a context and a started dispatcher (what device
// initialisation sets up), a buffer on the first, and requests made of commands: a binding
// write, host steps and the hand-over halves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child_checks.h"
#include "commands/host_function_call.h"
#include "commands/opencl_device_command.h"
#include "commands/synchronization_commands.h"
#include "device_classes.h"
#include "devices/opencl_device.h"
#include "devices/opencl_device_work_dispatcher.h"
#include "objects/library_memory.h"
#include "opencl/opencl_1_0/buffer_commands.h"
#include "opencl/opencl_1_0/version_functions.h"
#include "opencl/opencl_1_1/buffer_commands.h"
#include "opencl/opencl_1_1/version_functions.h"
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl/opencl_1_2/version_functions.h"
#include "opencl/opencl_2_0/buffer_commands.h"
#include "opencl/opencl_2_0/version_functions.h"
#include "opencl/opencl_2_1/version_functions.h"
#include "opencl/opencl_2_2/version_functions.h"
#include "opencl_layer_child.h"
#include "opencl_versions.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/physical_kinds.h"
#include "thrown.h"

namespace norvel::talvo::library {

// The version's test descriptor, its device class and a context on one device, without
// properties or callback.
template <typename Traits>
struct version_of : norvel::test::opencl_version<Traits> {
    using device = typename device_class_of<Traits>::type;

    static typename Traits::context create_context(const typename Traits::device& device) {
        return quarn::generic::version_functions<Traits>::create_context({}, {device}, nullptr,
                                                                         nullptr);
    }
};

// An OpenCL command for the tests: writes four bytes at the start of a buffer, noting how the
// queue it is given was made.
template <typename Traits>
class test_write final : public device_ir::opencl_device_command<Traits> {
public:
    using base = device_ir::opencl_device_command<Traits>;

    static std::shared_ptr<test_write> make(std::shared_ptr<physical_ir::physical_operation> parent,
                                            typename Traits::buffer& buffer) {
        return std::shared_ptr<test_write>(new test_write(std::move(parent), buffer));
    }

    typename base::event_type execute(typename base::queue_type& queue, unsigned int event_count,
                                      _qv_cl_event* const* wait_list) override {
        plain_queue_ = !queue.out_of_order_execution_enabled() && !queue.profiling_enabled();
        auto event = queue.enqueue_command(
            quarn::generic::write_buffer<Traits>(buffer_, false, 0, sizeof value_, &value_),
            event_count, wait_list);
        this->set_submitted();
        return event;
    }
    std::string to_string() const override { return "test_write"; }

    // Whether the queue it ran on was in order and without profiling, as OpenCL answers.
    bool ran_on_a_plain_queue() const { return plain_queue_; }

private:
    test_write(std::shared_ptr<physical_ir::physical_operation> parent,
               typename Traits::buffer& buffer)
        : base(std::move(parent)), buffer_(buffer) {}

    typename Traits::buffer& buffer_;
    std::uint32_t value_ = 0x01020304;
    bool plain_queue_ = false;
};

// One logical operation of one physical operation per step, each waiting for its number of
// commands.
struct request {
    std::shared_ptr<logical_ir::logical_operation> logical;
    std::vector<std::shared_ptr<physical_ir::physical_operation>> steps;

    // One step per entry: the device it runs on and its number of commands.
    explicit request(
        const std::vector<std::pair<std::shared_ptr<library_device>, std::uint64_t>>& layout)
        : logical(logical_ir::allocate_memory::create(
              std::make_shared<library_memory>(12, 1, "request"))) {
        logical->set_physical_operation_count(layout.size());
        logical->set_submitted();
        for (const auto& [device, commands] : layout) {
            auto step = physical_ir::synchronize_device_to_device_release::create(logical, device,
                                                                                  device, 0);
            step->set_device_command_count(commands);
            step->set_submitted();
            steps.push_back(std::move(step));
        }
    }

    void wait() const {
        const notifier signal = logical->get_notifier();
        while (!logical->is_complete())
            signal.wait([this] { return logical->is_complete(); });
    }

    // The error's message, or "" after success.
    std::string error() const { return message_of(logical->get_error()); }
};

// A chain of commands as a graph: each after the one before.
inline command_dag chain(const std::vector<std::shared_ptr<device_ir::device_command>>& commands) {
    command_dag graph;
    for (const auto& command : commands)
        graph.insert_node(command);
    for (std::size_t i = 1; i < commands.size(); ++i)
        graph.insert_edge(commands[i - 1], commands[i]);
    return graph;
}

// A host step that counts its runs.
inline std::shared_ptr<device_ir::host_function_call> counting_step(
    std::shared_ptr<physical_ir::physical_operation> parent, int& runs,
    std::function<void()> also = {}) {
    return device_ir::host_function_call::make(
        std::move(parent), [&runs, also](std::shared_ptr<device_ir::device_command>) {
            ++runs;
            if (also)
                also();
        });
}

template <typename Traits>
struct dispatcher_scene {
    using context = typename Traits::context;
    using buffer = typename Traits::buffer;

    std::vector<context> contexts;
    std::vector<std::shared_ptr<library_device>> devices;
    std::unique_ptr<buffer> target;

    dispatcher_scene() {
        for (const auto& found : version_of<Traits>::all_devices()) {
            contexts.push_back(version_of<Traits>::create_context(found));
            auto device = std::make_shared<typename version_of<Traits>::device>(found);
            device->set_dispatcher(
                std::make_unique<opencl_device_work_dispatcher<context>>(contexts.back()));
            device->get_dispatcher().start();
            devices.push_back(std::move(device));
        }
        if (!contexts.empty())
            target = std::make_unique<buffer>(contexts.front().create_buffer(0x1, 4, nullptr));
    }

    std::shared_ptr<test_write<Traits>> write(
        std::shared_ptr<physical_ir::physical_operation> parent) {
        return test_write<Traits>::make(std::move(parent), *target);
    }

    void shutdown() {
        for (const auto& device : devices)
            device->get_dispatcher().shutdown();
    }

    // Runs the body in a child with the layer presenting this version, configured further by
    // `configure`; the test fails when a check failed or the child ended otherwise than with
    // `expected_status`. Returns the child's talvo.log.
    template <typename Body>
    static std::string run(
        const Body& body,
        const std::function<void(norvel::test::layer_child&)>& configure =
            [](norvel::test::layer_child&) {},
        int expected_status = 0) {
        norvel::test::layer_child child;
        child.config().present_all(version_of<Traits>::presented);
        configure(child);
        auto result = child.run([&] {
            norvel::test::child_checks checks;
            dispatcher_scene scene;
            checks.expect(!scene.devices.empty(), "a device is found");
            if (!scene.devices.empty())
                body(checks, scene);
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, expected_status) << result.output;
        EXPECT_EQ(result.signal, 0) << result.output;
        return norvel::test::read_file(child.directory() + "/talvo.log");
    }
};

}  // namespace norvel::talvo::library
