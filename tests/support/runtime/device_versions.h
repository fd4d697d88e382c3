// The device class of every version as test parameters, and a body run in a child process in front
// of the OpenCL test layer with one device object of the version (owned by a shared pointer, not
// yet initialised).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "child_checks.h"
#include "devices/opencl_device.h"
#include "opencl/opencl_1_0/context.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl_layer_child.h"
#include "opencl_versions.h"

namespace norvel::talvo::library {

// version_1_0 ...: the version's test descriptor and its device class.
#define NORVEL_TEST_DEVICE_VERSION(version)                                                    \
    struct version_##version : norvel::test::opencl_version<quarn::opencl_##version::traits> { \
        using device = opencl_##version##_device;                                              \
    };
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TEST_DEVICE_VERSION)
#undef NORVEL_TEST_DEVICE_VERSION

#define NORVEL_TEST_DEVICE_VERSION(version) version_##version
using all_versions = ::testing::Types<NORVEL_QUARN_VERSION_LIST(NORVEL_TEST_DEVICE_VERSION)>;
#undef NORVEL_TEST_DEVICE_VERSION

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
