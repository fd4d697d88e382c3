// A program that keeps devices in globals exits cleanly: at exit libqv's state is gone before
// the globals, so their releases fail and are logged, and the binding's log must not crash
// when it is gone already or is first built then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;

namespace {

// Devices of a counted version, so that each destruction makes a release call.
std::vector<quarn::opencl_1_2::device> held_devices;
std::vector<quarn::opencl_1_2::device> held_copies;

struct exit_case {
    const char* name;
    const char* target;  // QUARN_LOG_TARGET
    // A release fails while the program runs, so the log is built and then goes at exit
    // before the globals.
    bool logged_before_exit;
};

class ExitWithDevicesInGlobals : public ::testing::TestWithParam<exit_case> {};

TEST_P(ExitWithDevicesInGlobals, EndsWithStatusZero) {
    const exit_case& c = GetParam();
    test::layer_child child;
    child.config().present_all("1.2");
    if (c.logged_before_exit)
        child.config().fail_call("clReleaseDevice", 1, -33 /* CL_INVALID_DEVICE */);
    child.set("QUARN_LOG_LEVEL", "error").set("QUARN_LOG_TARGET", c.target);
    const test::child_result result = child.run([] {
        held_devices = quarn::opencl_1_2::get_all_devices();
        held_copies = held_devices;
        { const quarn::opencl_1_2::device copy(held_devices.at(0)); }
        return 0;
    });
    EXPECT_EQ(result.signal, 0) << result.output;
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output.find("AddressSanitizer"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Targets, ExitWithDevicesInGlobals,
                         ::testing::Values(exit_case{"FileBuiltAtExit", "file", false},
                                           exit_case{"FileBuiltBefore", "file", true},
                                           exit_case{"ConsoleBuiltAtExit", "console", false},
                                           exit_case{"ConsoleBuiltBefore", "console", true},
                                           exit_case{"DiscardedBuiltAtExit", "none", false},
                                           exit_case{"DiscardedBuiltBefore", "none", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
