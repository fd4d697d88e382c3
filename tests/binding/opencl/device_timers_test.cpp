// The device and host timers of OpenCL 2.1 and 2.2: PoCL refuses them, which arrives as
// the binding's invalid-operation error; the test layer's emulated clocks answer them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "child_checks.h"
#include "common/errors.h"
#include "opencl_layer_child.h"
#include "opencl_layer_emulation.h"
#include "typed_versions.h"

namespace test = norvel::test;
namespace common = norvel::quarn::common;

namespace {

template <typename Version>
class Timers : public ::testing::Test {
protected:
    template <typename Checks>
    static void run_on_device(bool emulated, const Checks& run_checks) {
        test::layer_child child;
        child.config().present_all(Version::presented);
        if (emulated)
            child.config().device_timers();
        const test::child_result result = child.run([&] {
            test::child_checks checks;
            const auto devices = Version::all_devices();
            checks.expect(devices.size() == 1, "one device is found");
            if (devices.size() == 1)
                run_checks(checks, devices.front());
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }
};

TYPED_TEST_SUITE(Timers, test::timer_versions, test::version_names);

TYPED_TEST(Timers, PoclsRefusalIsAnInvalidOperation) {
    TestFixture::run_on_device(false, [](test::child_checks& checks, const auto& device) {
        checks.expect_throw<common::invalid_operation>("device and host timer",
                                                       [&] { device.get_device_and_host_timer(); });
        checks.expect_throw<common::invalid_operation>("host timer",
                                                       [&] { device.get_host_timer(); });
        checks.expect(device.get_platform().host_timer_resolution() == 0,
                      "PoCL's host timer resolution is 0");
    });
}

// The host timestamp comes first: it lies between two reads of the host clock alone, and the
// layer's device clock runs a known offset ahead of it.
TYPED_TEST(Timers, EmulatedClocksComeBackHostFirst) {
    TestFixture::run_on_device(true, [](test::child_checks& checks, const auto& device) {
        const std::uint64_t before = device.get_host_timer();
        const std::pair<std::uint64_t, std::uint64_t> both = device.get_device_and_host_timer();
        const std::uint64_t after = device.get_host_timer();
        checks.expect(before <= both.first && both.first <= after,
                      "the host timestamp lies between two reads of the host clock");
        checks.expect(both.second - both.first == test::emulated_device_clock_offset,
                      "the device timestamp comes second");
    });
}

}  // namespace
