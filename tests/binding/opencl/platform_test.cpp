// The platform of every version: it lists its devices without taking references to them,
// and a device hands out its platform on its own call handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_checks.h"
#include "opencl/generic/raw.h"
#include "opencl_layer_child.h"
#include "typed_versions.h"

namespace test = norvel::test;
namespace raw = norvel::quarn::generic::raw;

namespace {

// For each version, the child presents PoCL split into two pthread devices and checks how a
// device's platform behaves. Asking for it twice must give equal platforms that share the device's
// call handle. Listing the platform's raw devices must take exactly a counting and a filling
// clGetDeviceIDs call, with no retain of either device.
template <typename Version>
class Platform : public ::testing::Test {};

TYPED_TEST_SUITE(Platform, test::all_versions, test::version_names);

TYPED_TEST(Platform, ListsItsDevicesWithoutRetainingThem) {
    using version = TypeParam;
    test::layer_child child;
    child.config().present_all(version::presented);
    // Two pthread entries make PoCL expose two devices, which the check below requires.
    child.set("POCL_DEVICES", "pthread pthread");
    const std::string log = child.log_calls();
    const test::child_result result = child.run([&] {
        test::child_checks checks;
        const std::vector<typename version::device> devices = version::all_devices();
        checks.expect(devices.size() == 2, "two devices are found");
        // Returning early keeps devices[1] from being read when fewer than two devices were found.
        if (devices.size() != 2)
            return checks.exit_status();

        const typename version::platform platform = devices[0].get_platform();
        checks.expect(platform == devices[0].get_platform(),
                      "the platform asked twice compares equal");
        checks.expect(
            raw::get_call_handle(platform).get() == raw::get_call_handle(devices[0]).get(),
            "the platform shares the device's call handle");

        std::size_t mark = 0;
        // Moves mark past the calls made so far, so the next read shows only the listing's calls.
        test::calls_since(log, mark);
        // libqv keeps an order of its own, so the two lists are compared as sets.
        std::vector<_qv_cl_device_id*> listed = platform.get_raw_devices();
        std::vector<_qv_cl_device_id*> found{version::raw_of(devices[0]),
                                             version::raw_of(devices[1])};
        std::sort(listed.begin(), listed.end());
        std::sort(found.begin(), found.end());
        checks.expect(listed == found, "both devices are listed");
        // Exactly two clGetDeviceIDs and nothing else. Any clRetainDevice would lengthen the list
        // and fail this check.
        checks.expect(test::calls_since(log, mark) ==
                          std::vector<std::string>{"clGetDeviceIDs", "clGetDeviceIDs"},
                      "listing counts, then fills, and retains nothing");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
