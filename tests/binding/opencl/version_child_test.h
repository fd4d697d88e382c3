// A typed test fixture over the version namespaces: each case runs its body in a child process
// in front of the OpenCL test layer, which presents PoCL at the version under test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "child_checks.h"
#include "context_versions.h"
#include "opencl_layer_child.h"

namespace norvel::test {

template <typename Version>
class version_child_test : public ::testing::Test {
protected:
    using api = context_api<Version>;
    using traits = typename api::traits;
    using device = typename api::device;
    using body_type = std::function<void(child_checks&, const std::vector<device>&)>;

    // Runs the body with the devices found (`devices` PoCL pthread devices); the child's
    // checks decide the test.
    void run(const body_type& body, int devices = 1) {
        child_.config().present_all(Version::presented);
        if (devices > 1) {
            child_.set("POCL_DEVICES", "pthread pthread");
        }
        const child_result result = child_.run([&] {
            child_checks checks;
            const std::vector<device> found = Version::all_devices();
            checks.expect(static_cast<int>(found.size()) == devices, "the devices are found");
            if (static_cast<int>(found.size()) == devices) {
                body(checks, found);
            }
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }

    layer_child child_;
};

}  // namespace norvel::test
