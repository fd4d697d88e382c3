// The scene of the launch, image-command, 2.x queue and shared virtual memory tests: a child
// process in front of the OpenCL test layer presenting PoCL at one version, logging every
// call, with the version's device, a context on it and a queue the host enqueues into (the
// command_queue of 1.x, the host_command_queue of 2.x). Commands are named through the
// version's traits (generic::nd_range_kernel<traits> is the version's nd_range_kernel).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "child_checks.h"
#include "context_versions.h"
#include "opencl/opencl_1_0/image_commands.h"
#include "opencl/opencl_1_0/kernel_launches.h"
#include "opencl/opencl_1_1/image_commands.h"
#include "opencl/opencl_1_1/kernel_launches.h"
#include "opencl/opencl_1_2/image_commands.h"
#include "opencl/opencl_1_2/kernel_launches.h"
#include "opencl/opencl_2_0/image_commands.h"
#include "opencl/opencl_2_0/kernel_launches.h"
#include "opencl/opencl_2_0/shared_virtual_memory.h"
#include "opencl/opencl_2_1/image_commands.h"
#include "opencl/opencl_2_1/kernel_launches.h"
#include "opencl/opencl_2_1/shared_virtual_memory.h"
#include "opencl/opencl_2_2/image_commands.h"
#include "opencl/opencl_2_2/kernel_launches.h"
#include "opencl/opencl_2_2/shared_virtual_memory.h"
#include "opencl_layer_child.h"
#include "queue_fixture.h"
#include "typed_versions.h"

namespace norvel::test {

using queue_2x_versions =
    ::testing::Types<opencl_2_0_version, opencl_2_1_version, opencl_2_2_version>;

template <typename Version>
struct launch_scene {
    using traits = typename context_api<Version>::traits;
    using context = typename traits::context;
    using device = typename traits::device;

    // What a body gets beside its checks.
    struct parts {
        const device& on;
        context& in;
        const std::string& call_log;
    };

    // A queue of the version on the device, in order and without profiling.
    static auto make_queue(const parts& p) {
        if constexpr (Version::index <= 2) {
            return p.in.create_command_queue(p.on, false, false);
        } else {
            return p.in.create_host_command_queue(p.on, false, false);
        }
    }

    // Runs the body in a child with the layer presenting the version; the test fails with the
    // child's output when a check failed, an exception escaped or the child ended abnormally.
    template <typename Body>
    static void run(const Body& body) {
        layer_child child;
        child.config().present_all(Version::presented);
        const std::string log = child.log_calls();
        const child_result result = child.run([&] {
            child_checks checks;
            const std::vector<device> devices = Version::all_devices();
            checks.expect(devices.size() == 1, "one device is found");
            if (devices.size() == 1) {
                context made = context_api<Version>::create({}, devices);
                try {
                    body(checks, parts{devices.front(), made, log});
                } catch (const std::exception& e) {
                    checks.expect(false, std::string("unexpected exception: ") + e.what());
                }
            }
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_EQ(result.signal, 0) << result.output;
    }
};

// The arguments of the last logged call of the function; empty when there is none.
inline std::vector<std::uint64_t> last_call_arguments(const std::string& call_log,
                                                      const std::string& function) {
    std::vector<std::uint64_t> arguments;
    for (const logged_call& call : read_call_log(call_log)) {
        if (call.function == function) {
            arguments = call.arguments;
        }
    }
    return arguments;
}

inline std::size_t count_calls(const std::string& call_log, const std::string& function) {
    std::size_t count = 0;
    for (const logged_call& call : read_call_log(call_log)) {
        count += call.function == function ? 1 : 0;
    }
    return count;
}

inline std::uint64_t address_of(const void* pointer) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace norvel::test
