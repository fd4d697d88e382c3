// get_call_handle_device takes a call handle from the client: one of a device served as
// another OpenCL version is refused before any capability call is made with it, since command
// ids differ between versions.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "binding_versions.h"
#include "opencl_layer_child.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;

namespace {

// Each version's get_call_handle_device, with the device it makes dropped.
const std::array<std::function<void(const qv::call_handle&)>, 6> get_device = {
    [](const qv::call_handle& h) { quarn::opencl_1_0::get_call_handle_device(h); },
    [](const qv::call_handle& h) { quarn::opencl_1_1::get_call_handle_device(h); },
    [](const qv::call_handle& h) { quarn::opencl_1_2::get_call_handle_device(h); },
    [](const qv::call_handle& h) { quarn::opencl_2_0::get_call_handle_device(h); },
    [](const qv::call_handle& h) { quarn::opencl_2_1::get_call_handle_device(h); },
    [](const qv::call_handle& h) { quarn::opencl_2_2::get_call_handle_device(h); },
};

// The call handle of the one device, served as the presented version.
qv::call_handle handle_of_the_device(int presented) {
    switch (presented) {
    case 0:
        return quarn::opencl_1_0::raw::get_call_handle(
            test::opencl_1_0_version::all_devices().at(0));
    case 1:
        return quarn::opencl_1_1::raw::get_call_handle(
            test::opencl_1_1_version::all_devices().at(0));
    case 2:
        return quarn::opencl_1_2::raw::get_call_handle(
            test::opencl_1_2_version::all_devices().at(0));
    case 3:
        return quarn::opencl_2_0::raw::get_call_handle(
            test::opencl_2_0_version::all_devices().at(0));
    case 4:
        return quarn::opencl_2_1::raw::get_call_handle(
            test::opencl_2_1_version::all_devices().at(0));
    default:
        return quarn::opencl_2_2::raw::get_call_handle(
            test::opencl_2_2_version::all_devices().at(0));
    }
}

class CallHandleDevice : public ::testing::TestWithParam<int> {};

// One digit per version asked, 1 for a device made and 0 for std::logic_error with a full
// sentence naming the version asked.
TEST_P(CallHandleDevice, AcceptsOnlyAHandleOfItsOwnVersion) {
    const int presented = GetParam();
    test::layer_child child;
    child.config().present_all(test::presented_versions[presented]);
    const test::child_result result = child.run([&] {
        const qv::call_handle handle = handle_of_the_device(presented);
        std::string digits;
        for (int asked = 0; asked < 6; ++asked) {
            try {
                get_device[asked](handle);
                digits += '1';
            } catch (const std::logic_error& refused) {
                const std::string expected =
                    std::string(
                        "The call handle serves a device that libqv does not serve as "
                        "OpenCL ") +
                    test::presented_versions[asked] +
                    ": a call handle is only valid in the namespace of its device's OpenCL "
                    "version.";
                digits += refused.what() == expected ? '0' : '?';
            }
        }
        std::printf("%s", digits.c_str());
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    std::string expected(6, '0');
    expected[presented] = '1';
    EXPECT_EQ(result.output, expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, CallHandleDevice, ::testing::Range(0, 6), [](const auto& info) {
    std::string name = std::string("OpenCL") + test::presented_versions[info.param];
    name.erase(name.find('.'), 1);
    return name;
});

}  // namespace
