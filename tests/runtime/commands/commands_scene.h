// The scene of the OpenCL command tests: in a child process in front of the test layer, a
// device object of one version made ready as initialisation leaves it (its own context, its
// byte order, a started dispatcher), and requests built as chains of physical operations that
// are lowered with that version's lowering and run by the device's worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/lowering.h"
#include "dispatcher_scene.h"
#include "objects/data_types.h"
#include "scheduler/dispatch_operations.h"
#include "thrown.h"

namespace norvel::talvo::library {

inline constexpr std::uint64_t uint32_type = data_type_named("uint32_t");

// Each version's test descriptor, device class and lowering.
template <typename Traits>
struct version_traits : version_of<Traits> {
    static constexpr auto lower = device_ir::lower_to_device_commands<Traits>;
};

#define NORVEL_TEST_VERSION(version) quarn::opencl_##version::traits
using all_versions = ::testing::Types<NORVEL_QUARN_VERSION_LIST(NORVEL_TEST_VERSION)>;
#undef NORVEL_TEST_VERSION

// The calls of the layer's call log (calls.log in the child's directory) to the function.
inline std::vector<norvel::test::logged_call> calls_named(const std::string& function) {
    std::vector<norvel::test::logged_call> found;
    for (auto& call : norvel::test::read_call_log("calls.log"))
        if (call.function == function)
            found.push_back(std::move(call));
    return found;
}

// A device as initialisation leaves it, byte order as the test wants it.
template <typename Traits>
class ready_device final : public opencl_version_device<Traits> {
public:
    ready_device(const typename Traits::device& device, bool little_endian)
        : opencl_version_device<Traits>(device) {
        this->context_ = std::make_unique<typename Traits::context>(
            version_traits<Traits>::create_context(device));
        this->little_endian_ = little_endian;
    }
    const typename Traits::context& context() const { return *this->context_; }
};

template <typename Traits>
std::shared_ptr<ready_device<Traits>> make_ready_device(bool little_endian = true) {
    auto device = std::make_shared<ready_device<Traits>>(
        version_traits<Traits>::all_devices().front(), little_endian);
    device->set_dispatcher(
        std::make_unique<opencl_device_work_dispatcher<typename Traits::context>>(
            device->context()));
    device->get_dispatcher().start();
    return device;
}

// One logical operation over a chain of physical operations, each after the one before.
struct chain_request {
    std::shared_ptr<logical_ir::logical_operation> logical =
        logical_ir::allocate_memory::create(std::make_shared<library_memory>(12, 1, "request"));
    physical_dag graph;
    std::vector<std::shared_ptr<physical_ir::physical_operation>> steps;

    template <typename Step>
    std::shared_ptr<Step> add(std::shared_ptr<Step> step) {
        graph.insert_node(step);
        if (!steps.empty())
            graph.insert_edge(steps.back(), step);
        steps.push_back(step);
        return step;
    }

    // Lowers the chain for the device's version, queues it and waits; the error's message, or
    // "" after success.
    template <typename Traits>
    std::string run(const std::shared_ptr<library_device>& device) {
        logical->set_physical_operation_count(steps.size());
        logical->set_submitted();
        device->submit_dag(
            version_traits<Traits>::lower(graph, [](auto step, const auto& commands) {
                step->set_device_command_count(commands.size());
                step->set_submitted();
            }));
        const notifier signal = logical->get_notifier();
        while (!logical->is_complete())
            signal.wait([this] { return logical->is_complete(); });
        return message_of(logical->get_error());
    }

    // The same, through dispatch (the devices' own classes, initialised).
    std::string dispatch() {
        logical->set_physical_operation_count(steps.size());
        logical->set_submitted();
        dispatch_operations(graph);
        const notifier signal = logical->get_notifier();
        while (!logical->is_complete())
            signal.wait([this] { return logical->is_complete(); });
        return message_of(logical->get_error());
    }

    // New device memory of count elements, allocated by a step of this chain.
    std::shared_ptr<device_memory> allocate(const std::shared_ptr<library_device>& device,
                                            std::uint64_t count, std::uint64_t type = uint32_type) {
        auto memory = std::make_shared<device_memory>(device);
        add(physical_ir::allocate_device_memory::create(logical, memory, type, count));
        return memory;
    }
    void free(const std::shared_ptr<device_memory>& memory) {
        add(physical_ir::free_device_memory::create(logical, memory));
    }
};

// A view of the caller's elements.
template <typename Element>
std::shared_ptr<host_memory> host_view(std::vector<Element>& elements,
                                       std::uint64_t type = uint32_type) {
    auto memory = std::make_shared<host_memory>();
    memory->set_allocation(static_cast<void*>(elements.data()), type, elements.size());
    return memory;
}

}  // namespace norvel::talvo::library
