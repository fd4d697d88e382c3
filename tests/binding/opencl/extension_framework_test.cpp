// The extension framework through the test layer: availability read from the device's
// extension list, letter case aside, and the two lookups of an entry point's address.
#include <gtest/gtest.h>

#include <string>

#include "common/errors.h"
#include "extension_child.h"
#include "extension_versions.h"
#include "opencl_layer_child.h"
#include "typed_versions.h"

namespace test = norvel::test;
namespace quarn = norvel::quarn;

namespace {

// Each case pairs an extension list that the layer presents with the expected availability of
// cl_khr_spir.
struct listing_case {
    const char* extensions;
    bool available;
};

// cl_khr_spir against extension lists that hold it or something near it.
TEST(ExtensionFrameworkTest, AvailabilityMatchesWholeNamesLetterCaseAside) {
    // "cl_khr_spirv" begins with the searched name and "cl_khr_spi" is its prefix, yet both must
    // give false, since only whole names count. "CL_KHR_SPIR" gives true because letter case is
    // ignored.
    const listing_case cases[] = {
        {"cl_khr_fp64 cl_khr_spir", true},
        {"CL_KHR_SPIR", true},
        {"cl_khr_spirv", false},
        {"cl_khr_spi", false},
        {"cl_khr_fp64", false},
        {"", false},
    };
    for (const listing_case& c : cases) {
        // The trace names the list, so that a failure reported in the parent shows which case
        // produced it.
        SCOPED_TRACE(std::string("extension list \"") + c.extensions + "\"");
        // Each case gets its own child, presenting 1.2 with the case's list answered.
        test::run_with_layer("1.2", test::listing(c.extensions), [&](test::child_checks& checks) {
            const auto device = quarn::opencl_1_2::get_all_devices().at(0);
            checks.expect(quarn::opencl_1_2::extension::cl_khr_spir::extension_available(device) ==
                              c.available,
                          "cl_khr_spir availability");
            // The empty name must never count as supported, whatever list the layer presents.
            checks.expect(!quarn::internal::extension_supported(device, ""), "the empty name");
        });
    }
}

template <typename Version>
class ExtensionSupportedTest : public ::testing::Test {};

// The suite runs once for every version in test::all_versions, each presenting its own version
// string.
TYPED_TEST_SUITE(ExtensionSupportedTest, test::all_versions, test::version_names);

TYPED_TEST(ExtensionSupportedTest, AsksTheDevicesOwnList) {
    test::run_with_layer(
        TypeParam::presented, test::listing("cl_khr_icd cl_Vendor_Thing"),
        [](test::child_checks& checks) {
            const auto device = TypeParam::all_devices().at(0);
            // The list holds "cl_Vendor_Thing" in mixed case, and the lowercase query must still
            // match it.
            checks.expect(quarn::internal::extension_supported(device, "cl_vendor_thing"),
                          "the listed name");
            // A leading part of a listed name is not a match.
            checks.expect(!quarn::internal::extension_supported(device, "cl_vendor"),
                          "no part of it");
        });
}

// A failed extension query is never taken for "not available".
TEST(ExtensionFrameworkTest, AFailedListQueryPassesThrough) {
    test::run_with_layer(
        "2.0",
        [](test::opencl_layer_config& config) {
            // The size probe reports too little room, which PoCL then refuses.
            config.answer_size("clGetDeviceInfo", test::device_extensions_query, 3);
        },
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_2_0::get_all_devices().at(0);
            // The failed query has to surface as an invalid_value exception instead of being read
            // as "not available".
            checks.expect_throw<quarn::common::invalid_value>("the list query", [&] {
                quarn::opencl_2_0::extension::cl_khr_terminate_context::extension_available(device);
            });
        });
}

// PoCL knows neither name: both lookups answer null without raising; each call asks anew.
TEST(ExtensionFrameworkTest, UnknownNamesGiveNullAddressesEveryTime) {
    // The child is built by hand rather than through run_with_layer, because the call log has to
    // be requested before the child runs.
    test::layer_child child;
    child.config().present_all("1.0");
    const std::string log = child.log_calls();
    const test::child_result result = child.run([&] {
        test::child_checks checks;
        const auto device = quarn::opencl_1_0::get_all_devices().at(0);
        const qv::call_handle& handle = quarn::opencl_1_0::raw::get_call_handle(device);
        std::size_t mark = 0;
        // This first call's result is thrown away; it only moves mark past the calls that device
        // discovery made, so the later read holds just the lookups.
        test::calls_since(log, mark);
        checks.expect(
            quarn::opencl_1_0::get_extension_function_address(handle, "clNoSuchThing") == nullptr,
            "1.0: null");
        checks.expect(
            quarn::opencl_1_0::get_extension_function_address(handle, "clNoSuchThing") == nullptr,
            "1.0: null again");
        const auto calls = test::calls_since(log, mark);
        // Two identical lookups must produce two calls, which shows that no address is cached
        // between them.
        checks.expect(calls == std::vector<std::string>(2, "clGetExtensionFunctionAddress"),
                      "one lookup call each");
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;

    // Version 2.1 is checked through the platform lookup, with nothing added to the layer's
    // configuration.
    test::run_with_layer(
        "2.1", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_2_1::get_all_devices().at(0);
            checks.expect(quarn::opencl_2_1::get_extension_function_address_for_platform(
                              quarn::opencl_2_1::raw::get_call_handle(device),
                              device.get_platform(), "clNoSuchThing") == nullptr,
                          "2.1: null");
        });
}

TEST(ExtensionFrameworkTest, AnEmptyCallHandleIsAnUnrecoverableError) {
    test::run_with_layer(
        "1.2", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_2::get_all_devices().at(0);
            // Both lookup forms must raise unrecoverable_error when given a default-constructed
            // call_handle.
            checks.expect_throw<qv::unrecoverable_error>(
                "lookup through an empty handle",
                [&] {
                    quarn::opencl_1_2::get_extension_function_address_for_platform(
                        qv::call_handle(), device.get_platform(), "clGetKernelInfoAMD");
                },
                "");
            checks.expect_throw<qv::unrecoverable_error>("1.0 lookup through an empty handle", [&] {
                quarn::opencl_1_0::get_extension_function_address(qv::call_handle(),
                                                                  "clGetKernelInfoAMD");
            });
        });
}

}  // namespace
