// The scene of the queue, command and event tests: a child process in front of the OpenCL test
// layer presenting PoCL at one version, with the version's device and a context on it, and on
// OpenCL 1.x a queue. Commands are named through the version's traits
// (generic::write_buffer<traits> is the version's write_buffer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "child_checks.h"
#include "context_versions.h"
#include "opencl_layer_child.h"
#include "typed_versions.h"

namespace norvel::test {

using queue_versions = ::testing::Types<opencl_1_0_version, opencl_1_1_version, opencl_1_2_version>;
// Rectangle commands and user events come with OpenCL 1.1, fills with 1.2.
using rect_versions = ::testing::Types<opencl_1_1_version, opencl_1_2_version>;
using user_event_versions =
    ::testing::Types<opencl_1_1_version, opencl_1_2_version, opencl_2_0_version, opencl_2_1_version,
                     opencl_2_2_version>;

inline constexpr std::uint64_t read_write_memory = 0x1;  // CL_MEM_READ_WRITE

template <typename Version>
struct scene {
    using traits = typename context_api<Version>::traits;
    using context = typename traits::context;
    using device = typename traits::device;

    // Runs the body in a child with the layer configured by `configure`; the test fails with
    // the child's output when a check failed or the child did not end normally.
    template <typename Body>
    static void run(
        const Body& body,
        const std::function<void(layer_child&)>& configure = [](layer_child&) {}) {
        layer_child child;
        child.config().present_all(Version::presented);
        configure(child);
        const child_result result = child.run([&] {
            child_checks checks;
            const std::vector<device> devices = Version::all_devices();
            checks.expect(devices.size() == 1, "one device is found");
            if (devices.size() == 1) {
                context made = context_api<Version>::create({}, devices);
                body(checks, devices.front(), made);
            }
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_EQ(result.signal, 0) << result.output;
    }
};

}  // namespace norvel::test
