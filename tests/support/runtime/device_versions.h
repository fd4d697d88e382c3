// The six device classes as test parameters, and a body run in a child process in front of the
// OpenCL test layer with one device object of the version (owned by a shared pointer, not yet
// initialised).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "child_checks.h"
#include "devices/opencl_device.h"
#include "opencl/opencl_1_0/context.h"
#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_1/device_discovery.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/device_discovery.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "opencl_layer_child.h"

namespace norvel::talvo::library {

#define NORVEL_TEST_DEVICE_VERSION(version, text)                                        \
    struct version_##version {                                                           \
        using traits = quarn::opencl_##version::traits;                                  \
        using device = opencl_##version##_device;                                        \
        static constexpr const char* presented = text;                                   \
        static constexpr int index = traits::index;                                      \
        static auto all_devices() { return quarn::opencl_##version::get_all_devices(); } \
    };
NORVEL_TEST_DEVICE_VERSION(1_0, "1.0")
NORVEL_TEST_DEVICE_VERSION(1_1, "1.1")
NORVEL_TEST_DEVICE_VERSION(1_2, "1.2")
NORVEL_TEST_DEVICE_VERSION(2_0, "2.0")
NORVEL_TEST_DEVICE_VERSION(2_1, "2.1")
NORVEL_TEST_DEVICE_VERSION(2_2, "2.2")
#undef NORVEL_TEST_DEVICE_VERSION

using all_versions =
    ::testing::Types<version_1_0, version_1_1, version_1_2, version_2_0, version_2_1, version_2_2>;

// Runs the body in a child where PoCL is presented at the version; the child's checks decide.
// The device is of the version's class, or of a test's class derived from its base.
template <typename Version, typename Device = typename Version::device>
void run_with_device(
    norvel::test::layer_child& child,
    const std::function<void(norvel::test::child_checks&, std::shared_ptr<library_device>)>& body) {
    child.config().present_all(Version::presented);
    const norvel::test::child_result result = child.run([&] {
        norvel::test::child_checks checks;
        const auto found = Version::all_devices();
        checks.expect(found.size() == 1, "one device");
        if (found.size() == 1) {
            try {
                body(checks, std::make_shared<Device>(found.front()));
            } catch (const std::exception& e) {
                checks.expect(false, std::string("unexpected exception: ") + e.what());
            }
        }
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// Whether the call log names the function since the mark.
inline bool called(const std::vector<std::string>& calls, const std::string& function) {
    for (const std::string& call : calls)
        if (call == function)
            return true;
    return false;
}

}  // namespace norvel::talvo::library
