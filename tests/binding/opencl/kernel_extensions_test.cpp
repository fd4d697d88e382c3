// The kernel-information extensions through the test layer. PoCL has neither entry point; the
// layer serves its emulated ones when a case asks for them (entry_point), and its device lists
// then name the extension. PoCL's loader hands out a trampoline for the sub-group entry point
// that would crash: a device that does not list the extension must never reach it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "context_versions.h"
#include "extension_child.h"
#include "extension_versions.h"
#include "opencl_layer_emulation.h"
#include "program_versions.h"

namespace test = norvel::test;
namespace quarn = norvel::quarn;

namespace {

// The kernel is only built and queried in these tests. Its arguments are never set and it never
// runs.
constexpr const char* kernel_source =
    "__kernel void put(__global int* out, int value) { out[get_global_id(0)] = value; }";

// A built kernel on the version's first device.
template <typename Version>
typename test::context_api<Version>::traits::kernel built_kernel(
    const std::vector<typename Version::device>& devices) {
    // The context and the build cover all devices. The build uses no options and no callback.
    auto context = test::context_api<Version>::create({}, devices);
    auto program = context.create_program_from_source(kernel_source);
    program.build(devices, "", nullptr, nullptr);
    return program.create_kernel("put");
}

// param is the parameter number the emulated entry point is expected to be asked for. The served
// check compares each getter's answer with emulated_amd_kernel_info(param), so a getter that asks
// for another parameter fails.
template <typename Device, typename Kernel>
struct amd_getter {
    const char* name;
    std::uint64_t (*get)(const Device&, const Kernel&);
    std::uint32_t param;
};

// The macro expands to the same thirteen getters for the namespace ns, numbered 1 to 13 in order,
// so every version is checked against an identical table.
#define NORVEL_AMD_GETTERS(ns)                                                                    \
    std::vector<amd_getter<quarn::ns::device, quarn::ns::kernel>> {                               \
        {"scratch_regs", &quarn::ns::extension::cl_amd_kernel_info::scratch_regs, 1},             \
            {"wavefront_per_simd", &quarn::ns::extension::cl_amd_kernel_info::wavefront_per_simd, \
             2},                                                                                  \
            {"wavefront_size", &quarn::ns::extension::cl_amd_kernel_info::wavefront_size, 3},     \
            {"available_gprs", &quarn::ns::extension::cl_amd_kernel_info::available_gprs, 4},     \
            {"used_gprs", &quarn::ns::extension::cl_amd_kernel_info::used_gprs, 5},               \
            {"available_lds_size", &quarn::ns::extension::cl_amd_kernel_info::available_lds_size, \
             6},                                                                                  \
            {"used_lds_size", &quarn::ns::extension::cl_amd_kernel_info::used_lds_size, 7},       \
            {"available_stack_size",                                                              \
             &quarn::ns::extension::cl_amd_kernel_info::available_stack_size, 8},                 \
            {"used_stack_size", &quarn::ns::extension::cl_amd_kernel_info::used_stack_size, 9},   \
            {"available_sgprs", &quarn::ns::extension::cl_amd_kernel_info::available_sgprs, 10},  \
            {"used_sgprs", &quarn::ns::extension::cl_amd_kernel_info::used_sgprs, 11},            \
            {"available_vgprs", &quarn::ns::extension::cl_amd_kernel_info::available_vgprs, 12},  \
            {"used_vgprs", &quarn::ns::extension::cl_amd_kernel_info::used_vgprs, 13},            \
    }

// The first lambda configures the layer before the child starts. The second runs the checks inside
// that child for Version::presented.
template <typename Version, typename Getters>
void check_amd_kernel_info(bool served, const Getters& getters) {
    test::run_with_layer(
        Version::presented,
        [&](test::opencl_layer_config& config) {
            // Only the entry point is served. The device list is left as the layer reports it.
            if (served)
                config.entry_point("clGetKernelInfoAMD");
        },
        [&](test::child_checks& checks) {
            const auto devices = Version::all_devices();
            const auto kernel = built_kernel<Version>(devices);
            const auto& device = devices.at(0);
            // The extension stays unlisted even when served. Any getter answer therefore comes
            // through the entry point alone, not through the device's extension list.
            checks.expect(
                quarn::internal::extension_supported(device, "cl_amd_kernel_info") == false,
                "no device lists the extension");
            for (const auto& getter : getters) {
                // Served, each getter must return the emulation's value for its own parameter
                // number.
                if (served) {
                    checks.expect(
                        getter.get(device, kernel) == test::emulated_amd_kernel_info(getter.param),
                        std::string(getter.name) + " asks its own parameter");
                } else {
                    // Unserved, each getter must refuse with a logic_error carrying this exact
                    // message, rather than calling anything.
                    checks.expect_throw<std::logic_error>(
                        getter.name, [&] { getter.get(device, kernel); },
                        "clGetKernelInfoAMD call not supported.  Check support first.");
                }
            }
        });
}

// 1.0 and 1.1 look the entry point up without a platform, 1.2 on with the device's platform.
void check_amd_kernel_info_everywhere(bool served) {
    // Each version gets a getter table built from its own namespace, so each version's lookup path
    // is exercised.
    check_amd_kernel_info<test::opencl_1_0_version>(served, NORVEL_AMD_GETTERS(opencl_1_0));
    check_amd_kernel_info<test::opencl_1_1_version>(served, NORVEL_AMD_GETTERS(opencl_1_1));
    check_amd_kernel_info<test::opencl_1_2_version>(served, NORVEL_AMD_GETTERS(opencl_1_2));
    check_amd_kernel_info<test::opencl_2_0_version>(served, NORVEL_AMD_GETTERS(opencl_2_0));
    check_amd_kernel_info<test::opencl_2_1_version>(served, NORVEL_AMD_GETTERS(opencl_2_1));
    check_amd_kernel_info<test::opencl_2_2_version>(served, NORVEL_AMD_GETTERS(opencl_2_2));
}

// Runs the whole table on every version without the entry point; each getter must then throw.
TEST(AmdKernelInfoTest, WithoutTheEntryPointEveryGetterIsRefused) {
    check_amd_kernel_info_everywhere(false);
}

// Runs the whole table on every version with the entry point served.
TEST(AmdKernelInfoTest, EveryGetterAsksItsOwnParameter) {
    check_amd_kernel_info_everywhere(true);
}

// Checked on 2.0 only. Availability follows the served entry point even though the device never
// lists the extension.
TEST(AmdKernelInfoTest, AvailabilityIsTheEntryPoint) {
    // Each value of served starts its own layer child with its own configuration.
    for (const bool served : {false, true}) {
        test::run_with_layer(
            "2.0",
            [&](test::opencl_layer_config& config) {
                if (served)
                    config.entry_point("clGetKernelInfoAMD");
            },
            [&](test::child_checks& checks) {
                // The device comes from the version's device list, not from the extension's own
                // lookup.
                const auto device = quarn::opencl_2_0::get_all_devices().at(0);
                checks.expect(quarn::opencl_2_0::extension::cl_amd_kernel_info::extension_available(
                                  device) == served,
                              "available exactly when the entry point is given");
            });
    }
}

// The local sizes of one, two and three dimensions, with the layer's sub-groups of 8
// work-items: the largest sub-group and the number of sub-groups.
template <typename Extension>
void check_sub_groups(test::child_checks& checks, const typename Extension::kernel& kernel,
                      const typename Extension::device& device) {
    // 16 work-items in sub-groups of 8 make two full sub-groups, so the largest holds 8 and there
    // are 2.
    checks.expect(Extension::max_size(kernel, device, std::array<unsigned long, 1>{16}) == 8,
                  "1D largest sub-group");
    checks.expect(Extension::count(kernel, device, std::array<unsigned long, 1>{16}) == 2,
                  "1D count");
    // 2 x 2 = 4 work-items fit in one sub-group, which then holds only 4.
    checks.expect(Extension::max_size(kernel, device, std::array<unsigned long, 2>{2, 2}) == 4,
                  "2D largest sub-group");
    checks.expect(Extension::count(kernel, device, std::array<unsigned long, 2>{2, 2}) == 1,
                  "2D count");
    // 3 x 3 x 3 = 27 work-items make three full sub-groups of 8 and one of 3: the largest holds 8,
    // and there are 4.
    checks.expect(Extension::max_size(kernel, device, std::array<unsigned long, 3>{3, 3, 3}) == 8,
                  "3D largest sub-group");
    checks.expect(Extension::count(kernel, device, std::array<unsigned long, 3>{3, 3, 3}) == 4,
                  "3D count");
}

// Each generated struct binds one wrapped extension namespace to its version, device and kernel
// types. listed_name is the text a device list must contain. missing is the expected refusal
// message, and it names the namespace through #wrapped. The static functions forward to the
// namespace, so one test body serves every case.
#define NORVEL_SUB_GROUP_EXTENSION(name, ns, wrapped, listed)                                    \
    struct name {                                                                                \
        using version = test::ns##_version;                                                      \
        using device = quarn::ns::device;                                                        \
        using kernel = quarn::ns::kernel;                                                        \
        static constexpr const char* listed_name = listed;                                       \
        static constexpr const char* missing =                                                   \
            "Failed to extract clGetKernelSubGroupInfoKHR function address, is the " #wrapped    \
            " extension actually supported?";                                                    \
        template <std::size_t N>                                                                 \
        static std::size_t max_size(const kernel& k, const device& d,                            \
                                    const std::array<unsigned long, N>& sizes) {                 \
            return quarn::ns::extension::wrapped::get_max_sub_group_size_for_nd_range(k, d,      \
                                                                                      sizes);    \
        }                                                                                        \
        template <std::size_t N>                                                                 \
        static std::size_t count(const kernel& k, const device& d,                               \
                                 const std::array<unsigned long, N>& sizes) {                    \
            return quarn::ns::extension::wrapped::get_sub_group_count_for_nd_range(k, d, sizes); \
        }                                                                                        \
        static bool available(const device& d) {                                                 \
            return quarn::ns::extension::wrapped::extension_available(d);                        \
        }                                                                                        \
    };

// The Intel extension is checked on 1.2 and 2.0. The Khronos one is checked on 2.0 only, where the
// namespace spelling and the listed name differ.
NORVEL_SUB_GROUP_EXTENSION(intel_1_2, opencl_1_2, cl_intel_subgroups, "cl_intel_subgroups")
NORVEL_SUB_GROUP_EXTENSION(intel_2_0, opencl_2_0, cl_intel_subgroups, "cl_intel_subgroups")
NORVEL_SUB_GROUP_EXTENSION(khr_2_0, opencl_2_0, cl_khr_sub_groups, "cl_khr_subgroups")

template <typename Extension>
class SubGroupTest : public ::testing::Test {};

using sub_group_extensions = ::testing::Types<intel_1_2, intel_2_0, khr_2_0>;
// No name generator is given, so the instances are numbered by gtest.
TYPED_TEST_SUITE(SubGroupTest, sub_group_extensions);

// PoCL's own list: the trampoline is there, the extension is not; nothing is called.
TYPED_TEST(SubGroupTest, AnUnlistedExtensionIsRefusedBeforeAnyCall) {
    // The layer configuration is left empty, so PoCL's list and its trampoline are used unchanged.
    test::run_with_layer(
        TypeParam::version::presented, [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            using version = typename TypeParam::version;
            const auto devices = version::all_devices();
            const auto kernel = built_kernel<version>(devices);
            // Availability comes from the device's extension list, which here lacks the extension.
            checks.expect(!TypeParam::available(devices.at(0)), "not available");
            // The refusal must come as a logic_error with the expected message; the trampoline
            // must never be called.
            checks.expect_throw<std::logic_error>(
                "largest sub-group",
                [&] {
                    TypeParam::max_size(kernel, devices.at(0), std::array<unsigned long, 1>{8});
                },
                TypeParam::missing);
            // The count is refused as well, here with a 3D shape, so the refusal does not depend
            // on the number of dimensions.
            checks.expect_throw<std::logic_error>(
                "count",
                [&] {
                    TypeParam::count(kernel, devices.at(0), std::array<unsigned long, 3>{1, 1, 1});
                },
                TypeParam::missing);
        });
}

// Both conditions are set here: the device list names the extension and the emulated entry point
// is served.
TYPED_TEST(SubGroupTest, ListedAndServedItAnswersEveryShape) {
    test::run_with_layer(
        TypeParam::version::presented,
        [](test::opencl_layer_config& config) {
            // listing builds a configuration step that sets the device's extension list. It is
            // applied to this config with a second extension in front of the listed name.
            test::listing(std::string("cl_khr_spir ") + TypeParam::listed_name)(config);
            // The emulated sub-group query answers with the layer's sub-groups of 8, which
            // check_sub_groups expects.
            config.entry_point("clGetKernelSubGroupInfoKHR");
        },
        [](test::child_checks& checks) {
            using version = typename TypeParam::version;
            const auto devices = version::all_devices();
            const auto kernel = built_kernel<version>(devices);
            checks.expect(TypeParam::available(devices.at(0)), "available");
            // Every shape is asked on the first device, the one the kernel was built on.
            check_sub_groups<TypeParam>(checks, kernel, devices.at(0));
        });
}

// The Khronos extension is listed as "cl_khr_subgroups"; the namespace's own spelling names
// nothing a device lists.
TEST(SubGroupNamesTest, TheKhronosExtensionGoesByItsPublishedName) {
    // Only the namespace's spelling is listed, and no entry point is configured.
    test::run_with_layer("2.0", test::listing("cl_khr_sub_groups"), [](test::child_checks& checks) {
        // The device comes from the version's device list; availability is then asked of the
        // namespace's extension.
        const auto device = quarn::opencl_2_0::get_all_devices().at(0);
        checks.expect(!quarn::opencl_2_0::extension::cl_khr_sub_groups::extension_available(device),
                      "the namespace's spelling is not the extension");
    });
}

}  // namespace
