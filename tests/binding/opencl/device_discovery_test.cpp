// Device discovery through libqv and the OpenCL test layer, which presents PoCL as a chosen
// OpenCL version. Each case runs in a child process, since libqv detects devices once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "binding_versions.h"
#include "common/errors.h"
#include "libqv.h"
#include "opencl/generic/raw.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;

namespace {

// How many devices each version's get_all_devices finds, e.g. "0 0 1 0 0 0".
std::string devices_per_version() {
    // Each version's all_devices is called in turn and the sizes are joined by single spaces.
    // While every count is a single digit, the counts sit at offsets 0, 2, 4, 6, 8 and 10, which
    // the parameterised test relies on.
    return std::to_string(test::opencl_1_0_version::all_devices().size()) + " " +
           std::to_string(test::opencl_1_1_version::all_devices().size()) + " " +
           std::to_string(test::opencl_1_2_version::all_devices().size()) + " " +
           std::to_string(test::opencl_2_0_version::all_devices().size()) + " " +
           std::to_string(test::opencl_2_1_version::all_devices().size()) + " " +
           std::to_string(test::opencl_2_2_version::all_devices().size());
}

// The result goes to a file because it is made in the child; the returned 0 becomes the child's
// exit status.
int write_devices_per_version(const std::string& path) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the child returns.
    std::ofstream(path) << devices_per_version();
    return 0;
}

class DiscoveryByVersion : public ::testing::TestWithParam<int> {};

TEST_P(DiscoveryByVersion, FindsTheDeviceOnlyInItsOwnVersion) {
    // An index from 0 to 5, into presented_versions and into the six counts.
    const int index = GetParam();
    test::layer_child child;
    // Every device is presented as that one version, so only that version's namespace may find it.
    child.config().present_all(test::presented_versions[index]);
    const std::string found = child.directory() + "/found.txt";
    const test::child_result result = child.run([&] { return write_devices_per_version(found); });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    std::string expected = "0 0 0 0 0 0";
    // For example, index 3 sets offset 6, giving "0 0 0 1 0 0".
    expected[2 * index] = '1';
    EXPECT_EQ(test::read_file(found), expected);
}

// Range(0, 6) gives the six indices. The name takes characters 0 and 2 of the version text, so
// "2.1" names the case opencl_2_1.
INSTANTIATE_TEST_SUITE_P(Versions, DiscoveryByVersion, ::testing::Range(0, 6),
                         [](const auto& info) {
                             return std::string("opencl_") +
                                    test::presented_versions[info.param][0] + "_" +
                                    test::presented_versions[info.param][2];
                         });

TEST(Discovery, WithoutDevicesEveryVersionFindsNone) {
    test::layer_child child;
    // Scripted mode with no platform or device added, so there is nothing to find.
    child.config().scripted();
    const std::string found = child.directory() + "/found.txt";
    const test::child_result result = child.run([&] { return write_devices_per_version(found); });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(test::read_file(found), "0 0 0 0 0 0");
}

TEST(Discovery, ADeviceOfEachVersionGoesToItsOwnNamespace) {
    test::layer_child child;
    // Two PoCL devices presented as 2.1 and 1.1, so the 1 counts land at offsets 8 and 2.
    child.set("POCL_DEVICES", "pthread pthread");
    child.config().present_device(0, "2.1").present_device(1, "1.1");
    const std::string found = child.directory() + "/found.txt";
    const test::child_result result = child.run([&] { return write_devices_per_version(found); });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(test::read_file(found), "0 1 0 0 1 0");
}

// The lines of libqv's trace log that name one of its functions, in order.
std::vector<std::string> libqv_calls(const std::string& log) {
    // Only the three listed names are kept. Lines are matched by their end, so whatever libqv
    // writes before the name does not matter; no name is the end of another, so a line adds at
    // most one entry.
    std::vector<std::string> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        for (const char* name :
             {"qv_create_call_handle: call complete (code=0)", "qv_close_call_handle: call begin",
              "qv_get_root_devices: call begin"}) {
            if (line.ends_with(name))
                calls.push_back(name);
        }
    }
    return calls;
}

class DiscoveryOfTwoDevices : public ::testing::Test {
protected:
    // Both devices are presented as 2.0, and libqv writes its trace to a file that is read
    // afterwards from the child's directory.
    void SetUp() override {
        child_.set("POCL_DEVICES", "pthread pthread")
            .set("QV_LOG_LEVEL", "trace")
            .set("QV_LOG_TARGET", "file");
        child_.config().present_all("2.0");
    }

    // libqv's log from the first listing of root devices on (discovery's own work).
    std::vector<std::string> libqv_calls_of_discovery() const {
        return libqv_calls(test::read_file(child_.directory() + "/libqv.log"));
    }

    // Discovery lists the root devices (count, then numbers) and opens two call handles; the
    // last line is the mark the test leaves after the list went.
    static std::vector<std::string> both_handles_closed_before_the_mark() {
        // Both creations come before both closes, so the two handles are open at once, and each is
        // closed before the mark call.
        return {"qv_get_root_devices: call begin",
                "qv_get_root_devices: call begin",
                "qv_create_call_handle: call complete (code=0)",
                "qv_create_call_handle: call complete (code=0)",
                "qv_close_call_handle: call begin",
                "qv_close_call_handle: call begin",
                "qv_get_root_devices: call begin"};
    }

    // Configured in SetUp before each test's run; each test may add to its config.
    test::layer_child child_;
};

TEST_F(DiscoveryOfTwoDevices, GivesEachItsOwnCallHandleInLibqvsOrderAndClosesThemWithTheList) {
    // Each failed check returns its own code from 2 to 5, so the exit status tells which one
    // failed.
    const test::child_result result = child_.run([] {
        std::uint64_t found[2] = {};
        {
            // Held in this block so that the list, and with it the devices' call handles, is gone
            // before the mark call below.
            const std::vector<quarn::opencl_2_0::device> devices =
                quarn::opencl_2_0::get_all_devices();
            if (devices.size() != 2)
                return 2;
            const qv_call_handle* first = quarn::generic::raw::get_call_handle(devices[0]).get();
            const qv_call_handle* second = quarn::generic::raw::get_call_handle(devices[1]).get();
            // Two devices sharing one handle fail here; each must get its own.
            if (first == second)
                return 3;
            // Each handle's cl_device must be the raw id of the device holding it, and the two ids
            // must differ.
            if (quarn::opencl_2_0::raw::get_raw_device_id(devices[0]) != first->cl_device ||
                quarn::opencl_2_0::raw::get_raw_device_id(devices[1]) != second->cl_device ||
                first->cl_device == second->cl_device) {
                return 4;
            }
            // The numbers are copied out while the handles are alive, and compared once the list
            // is gone.
            found[0] = first->device_number;
            found[1] = second->device_number;
        }
        // After the list went; also the mark in libqv's log. The order of root devices is
        // libqv's own.
        std::uint64_t count = 0;
        std::uint64_t numbers[2] = {};
        // Fills numbers in libqv's own order; count and the return value are not checked. Matching
        // found against numbers shows the devices were listed in that order.
        qv_get_root_devices(2, numbers, &count, nullptr);
        return found[0] == numbers[0] && found[1] == numbers[1] ? 0 : 5;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(libqv_calls_of_discovery(), both_handles_closed_before_the_mark());
}

// The second device's reference cannot be taken: discovery fails and leaves nothing behind.
TEST_F(DiscoveryOfTwoDevices, AFailureLeavesNoDeviceAndNoCallHandleBehind) {
    // The second clRetainDevice call fails with the given code, as the expected two retains and
    // one release below show.
    child_.config().fail_call("clRetainDevice", 2, -33 /* CL_INVALID_DEVICE */);
    // Asked before run, so the OpenCL calls made in the child are logged for read_call_log.
    const std::string call_log = child_.log_calls();
    const test::child_result result = child_.run([&] {
        try {
            // Reaching the next line means no invalid_device was thrown, and the child returns 2.
            quarn::opencl_2_0::get_all_devices();
            return 2;
        } catch (const quarn::common::invalid_device&) {
        }
        std::uint64_t count_after = 0;
        // Only the mark in libqv's log; the count is not checked.
        qv_get_root_devices(0, nullptr, &count_after, nullptr);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The same sequence as on success: both call handles are closed before the mark even though
    // discovery failed.
    EXPECT_EQ(libqv_calls_of_discovery(), both_handles_closed_before_the_mark());
    // Collects retains as well as releases, in call order.
    std::vector<std::string> releases;
    for (const test::logged_call& call : test::read_call_log(call_log)) {
        if (call.function == "clRetainDevice" || call.function == "clReleaseDevice")
            releases.push_back(call.function);
    }
    // The first device's reference is given back once; the failed second retain has nothing to
    // release.
    EXPECT_EQ(releases,
              (std::vector<std::string>{"clRetainDevice", "clRetainDevice", "clReleaseDevice"}));
}

}  // namespace
