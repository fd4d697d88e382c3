// Which IR type codes and headers each version takes, and what it asks OpenCL to decide.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device_versions.h"
#include "objects/ir_header.h"

namespace norvel::talvo::library {
namespace {

// Codes 0 to 10 by version index, as PoCL answers: cl_khr_spir listed with no SPIR version,
// no cl_khr_il_program.
constexpr std::array<std::array<bool, 11>, 6> supported_on_pocl{{
    //  0      1     2      3      4      5      6      7      8      9     10
    {false, true, false, false, false, false, false, false, false, true, false},  // 1.0
    {false, true, true, false, false, false, false, false, false, true, false},   // 1.1
    {false, true, true, true, false, false, false, false, false, true, false},    // 1.2
    {false, true, true, true, true, false, false, false, false, true, false},     // 2.0
    {false, true, true, true, true, true, false, false, true, true, false},       // 2.1
    {false, true, true, true, true, true, false, false, true, true, false},       // 2.2
}};

// The key under which the layer answers the device's SPIR versions.
constexpr std::uint32_t device_spir_versions = 0x40E0;  // CL_DEVICE_SPIR_VERSIONS

// Typed over all_versions, so each test runs once per OpenCL version.
template <typename Version>
class DeviceIrSupportTest : public ::testing::Test {};
TYPED_TEST_SUITE(DeviceIrSupportTest, all_versions);

TYPED_TEST(DeviceIrSupportTest, CodesFollowTheVersionAndTheExtensions) {
    norvel::test::layer_child child;
    // Every OpenCL call the child makes is appended to this log.
    const std::string& log = child.log_calls();
    run_with_device<TypeParam>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            const auto empty = std::make_shared<empty_ir_header>();
            std::size_t mark = 0;
            // Called only for its effect on mark, which it moves to the end of the log, so the
            // calls collected after the loop are just those the support checks made.
            norvel::test::calls_since(log, mark);
            // Each code from 0 to 10 is checked with an empty header, no bytes and no options, and
            // the answer is compared with this version's row of the PoCL table.
            for (std::uint64_t code = 0; code <= 10; ++code) {
                const bool answer = device->check_device_ir_support(empty, code, {}, "");
                checks.expect(answer == supported_on_pocl[TypeParam::index][code],
                              "code " + std::to_string(code));
            }
            const auto calls = norvel::test::calls_since(log, mark);
            // Versions 1.0 and 1.1 answer from the version alone; later versions query the
            // device's extensions.
            if (TypeParam::index <= quarn::generic::v1_1)
                checks.expect(calls.empty(), "1.0 and 1.1 ask OpenCL nothing");
            else
                checks.expect(called(calls, "clGetDeviceInfo"), "the extensions are asked");
            // The extension's entry point is never reached when the device does not list it.
            checks.expect(!called(calls, "clCreateProgramWithILKHR") &&
                              !called(calls, "clGetExtensionFunctionAddressForPlatform"),
                          "no intermediate-language entry point");
        });
}

// SPIR acceptance follows the device's SPIR versions list, where an entry counts only if it
// matches a version exactly.
TYPED_TEST(DeviceIrSupportTest, SpirCodesFollowTheSpirVersions) {
    if (TypeParam::index <= quarn::generic::v1_1)
        GTEST_SKIP() << "no SPIR before OpenCL 1.2";
    norvel::test::layer_child child;
    // The layer answers the SPIR versions query with two entries: one exact version and one that
    // only begins with a version.
    child.config().answer_text("clGetDeviceInfo", device_spir_versions, "1.2 2.0x");
    run_with_device<TypeParam>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            const auto empty = std::make_shared<empty_ir_header>();
            // The test expects code 6 to be taken here, under the label SPIR 1.2.
            checks.expect(device->check_device_ir_support(empty, 6, {}, ""), "SPIR 1.2 taken");
            // Code 7 is refused because the only entry close to it carries extra characters.
            checks.expect(!device->check_device_ir_support(empty, 7, {}, ""),
                          "a version that only begins with 2.0 does not count");
        });
}

// A header other than an empty one is an error wherever it is not allowed, and only 2.2 with
// SPIR-V takes a specialization constant array.
TYPED_TEST(DeviceIrSupportTest, HeadersOtherThanEmptyAreErrors) {
    norvel::test::layer_child child;
    run_with_device<TypeParam>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            std::vector<spirv_specialization_constant> entries;
            const std::uint32_t value = 1;
            // A single specialization constant is enough to make the header non-empty.
            entries.emplace_back(7, 6, &value);
            const auto constants =
                std::make_shared<spirv_specialization_constant_array>(std::move(entries));
            const std::string not_empty = "Expected the IR header to be empty.";
            // Code 1 is labelled as source here; with constants it throws before any support is
            // decided.
            checks.expect_throw<std::logic_error>(
                "constants with source",
                [&] { device->check_device_ir_support(constants, 1, {}, ""); }, not_empty);
            // Loading rejects the same header with the same message as checking does.
            checks.expect_throw<std::logic_error>(
                "constants with source, loading",
                [&] { device->load_device_ir(constants, 1, {}, "", ""); }, not_empty);
            // On 2.2 a constant array goes with code 8, and a null header is reported with a
            // message that names both allowed kinds.
            if (TypeParam::index == quarn::generic::v2_2) {
                checks.expect(device->check_device_ir_support(constants, 8, {}, ""),
                              "2.2 takes constants with SPIR-V");
                checks.expect_throw<std::logic_error>(
                    "no header", [&] { device->check_device_ir_support(nullptr, 8, {}, ""); },
                    "Expected the IR header to be empty or be a SPIR-V specialization constant "
                    "array.");
            } else {
                // Every other version rejects constants even with code 8, and a null header gets
                // the plain not-empty message.
                checks.expect_throw<std::logic_error>(
                    "constants with SPIR-V",
                    [&] { device->check_device_ir_support(constants, 8, {}, ""); }, not_empty);
                checks.expect_throw<std::logic_error>(
                    "no header", [&] { device->check_device_ir_support(nullptr, 1, {}, ""); },
                    not_empty);
            }
        });
}

// Before 2.1 SPIR-V is taken only from a device that lists cl_khr_il_program.
template <typename Version>
void expect_spirv_with_the_il_extension() {
    // The key under which the layer answers the device's extension list.
    constexpr std::uint32_t device_extensions = 0x1030;  // CL_DEVICE_EXTENSIONS
    norvel::test::layer_child child;
    // The device is shown listing only the intermediate-language extension.
    child.config().answer_text("clGetDeviceInfo", device_extensions, "cl_khr_il_program");
    run_with_device<Version>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            // Code 8 is taken here, although the PoCL table, with no such extension, says no for
            // 1.2 and 2.0.
            checks.expect(
                device->check_device_ir_support(std::make_shared<empty_ir_header>(), 8, {}, ""),
                std::string("SPIR-V taken on OpenCL ") + Version::presented);
        });
}

// Covers just the two versions whose SPIR-V support hangs on the extension.
TEST(DeviceIrSupportExtensionTest, SpirvOn12And20FollowsTheIntermediateLanguageExtension) {
    expect_spirv_with_the_il_extension<version_1_2>();
    expect_spirv_with_the_il_extension<version_2_0>();
}

}  // namespace
}  // namespace norvel::talvo::library
