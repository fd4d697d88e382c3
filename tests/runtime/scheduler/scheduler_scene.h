// The scene of the scheduler tests: in a child process in front of the OpenCL test layer, every
// device PoCL offers as a device object of one version, initialised, with the test kernels
// built on it, and a scheduler over them; requests made, submitted and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "child_checks.h"
#include "devices/library_kernel.h"
#include "devices/library_program.h"
#include "devices/opencl_device.h"
#include "objects/data_types.h"
#include "objects/ir_header.h"
#include "objects/kernel_argument.h"
#include "objects/library_memory.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl_layer_child.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/ultra_naive_scheduler.h"
#include "thrown.h"

namespace norvel::talvo::library {

inline constexpr std::uint64_t uint32_type = data_type_named("uint32_t");
using elements = std::vector<std::uint32_t>;

#define NORVEL_TEST_VERSION(version, text)                                               \
    struct version_##version {                                                           \
        using device = opencl_##version##_device;                                        \
        static constexpr const char* presented = text;                                   \
        static auto all_devices() { return quarn::opencl_##version::get_all_devices(); } \
    };
NORVEL_TEST_VERSION(1_2, "1.2")
NORVEL_TEST_VERSION(2_0, "2.0")
#undef NORVEL_TEST_VERSION

inline const std::string test_kernels = R"(
__kernel void add_one(__global uint* a) { a[get_global_id(0)] += 1u; }
__kernel void copy(__global const uint* from, __global uint* to) {
    to[get_global_id(0)] = from[get_global_id(0)];
}
__kernel void nothing(uint v) { }
)";

// The memory objects as a kernel's arguments, in order.
inline kernel_argument_capture memory_arguments(
    const std::vector<std::shared_ptr<library_memory>>& arguments) {
    std::vector<std::shared_ptr<kernel_argument_base>> captured;
    for (const auto& memory : arguments)
        captured.push_back(std::make_shared<kernel_argument_typed_library_memory_array>(memory));
    return kernel_argument_capture(captured);
}

struct scheduler_scene {
    std::vector<std::shared_ptr<library_device>> devices;
    std::vector<std::shared_ptr<library_program>> programs;
    std::shared_ptr<ultra_naive_scheduler> scheduler;

    // A device object of the version over that OpenCL device, initialised, and the test
    // kernels built on it.
    template <typename Version, typename Found>
    static std::pair<std::shared_ptr<library_device>, std::shared_ptr<library_program>> ready(
        const Found& found) {
        auto device = std::make_shared<typename Version::device>(found);
        device->initialize();
        auto program = device
                           ->load_device_ir(std::make_shared<empty_ir_header>(), 1,
                                            {test_kernels.begin(), test_kernels.end()}, "", "")
                           .get_program();
        return {device, program};
    }

    template <typename Version>
    static scheduler_scene make() {
        scheduler_scene scene;
        for (const auto& found : Version::all_devices()) {
            auto [device, program] = ready<Version>(found);
            scene.programs.push_back(program);
            scene.devices.push_back(device);
        }
        scene.scheduler =
            std::make_shared<ultra_naive_scheduler>([devices = scene.devices] { return devices; });
        return scene;
    }

    ~scheduler_scene() {
        scheduler.reset();
        for (const auto& device : devices)
            device->shutdown();
    }
    scheduler_scene() = default;
    scheduler_scene(scheduler_scene&&) = default;

    std::shared_ptr<library_kernel> kernel(std::size_t device, const std::string& name) const {
        return programs.at(device)->get_kernel(name);
    }

    // Submits and returns the error the request ended with, or "".
    std::string run(const std::shared_ptr<logical_ir::logical_operation>& request) const {
        scheduler->submit(request);
        return message_of(request->get_error());
    }

    std::shared_ptr<library_memory> allocate(const elements& contents) const {
        auto memory = std::make_shared<library_memory>(uint32_type, contents.size(), "m");
        run(logical_ir::allocate_memory::create(memory));
        run(logical_ir::copy_user_to_talvo::create(memory, 0, contents.size(), contents.data()));
        return memory;
    }

    elements read(const std::shared_ptr<library_memory>& memory) const {
        elements contents(memory->get_element_count(), 0);
        run(logical_ir::copy_talvo_to_user::create(memory, 0, contents.size(), contents.data()));
        return contents;
    }

    // The kernel over the memory objects, one work-item per element of the first.
    std::string launch(const std::shared_ptr<library_kernel>& kernel,
                       const std::vector<std::shared_ptr<library_memory>>& arguments) const {
        const std::uint64_t items = arguments.front()->get_element_count();
        return run(logical_ir::kernel::create(kernel, memory_arguments(arguments), 1, {0, 0, 0},
                                              {items, 1, 1}, {1, 1, 1}));
    }

    // The kernel of that device over the memory objects.
    std::string call(std::size_t device, const std::string& name,
                     const std::vector<std::shared_ptr<library_memory>>& arguments) const {
        return launch(kernel(device, name), arguments);
    }
};

// Runs the body in a child where PoCL is presented at the version, with two devices unless the
// configuration says otherwise; the child's checks decide. Returns the child's log of warnings.
template <typename Version>
std::string in_scene(
    const std::function<void(norvel::test::layer_child&)>& configure,
    const std::function<void(norvel::test::child_checks&, scheduler_scene&)>& body) {
    norvel::test::layer_child child;
    child.config().present_all(Version::presented);
    child.set("POCL_DEVICES", "pthread pthread");
    child.set("TALVO_LOG_LEVEL", "warn").set("TALVO_LOG_TARGET", "file");
    configure(child);
    const auto result = child.run([&] {
        norvel::test::child_checks checks;
        try {
            auto scene = scheduler_scene::make<Version>();
            body(checks, scene);
        } catch (const std::exception& e) {
            checks.expect(false, std::string("unexpected exception: ") + e.what());
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.signal, 0) << result.output;
    return norvel::test::read_file(child.directory() + "/talvo.log");
}

}  // namespace norvel::talvo::library
