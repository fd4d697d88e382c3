// The device-information extensions through the test layer: the layer's answers stand in for
// devices that have the extensions, PoCL's refusals for devices that have not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"
#include "extension_child.h"
#include "extension_versions.h"
#include "typed_versions.h"

namespace test = norvel::test;
namespace quarn = norvel::quarn;
namespace common = quarn::common;

namespace {

// The codes the layer is told to answer; a getter sees these answers only if it passes the same
// code to clGetDeviceInfo.
constexpr std::uint32_t topology_query = 0x4037;
constexpr std::uint32_t temperature_query = 0x40F3;
constexpr std::uint32_t spir_versions_query = 0x40E0;
constexpr std::uint32_t il_versions_query = 0x105B;

// A PCIe record: type 1, then 17 unused bytes, then bus 3, device 0 and function 1.
std::string pcie_topology_bytes() {
    // All 24 bytes start at zero, so only the type and the last three bytes carry values.
    std::string bytes(24, '\0');
    bytes[0] = 1;
    bytes[21] = 3;
    bytes[22] = 0;
    bytes[23] = 1;
    return bytes;
}

// The topology extension from 1.0 to 2.0, over its whole 24-byte record.
template <typename Version>
class DeviceTopologyTest : public ::testing::Test {};

using topology_versions = ::testing::Types<test::opencl_1_0_version, test::opencl_1_1_version,
                                           test::opencl_1_2_version, test::opencl_2_0_version>;
TYPED_TEST_SUITE(DeviceTopologyTest, topology_versions, test::version_names);

// if constexpr leaves the other branches uninstantiated, since each namespace's function takes its
// own device type. Index 3 falls to the last branch, and the suite lists only indices 0 to 3.
template <typename Version>
auto topology_of(const typename Version::device& device) {
    if constexpr (Version::index == 0) {
        return quarn::opencl_1_0::extension::cl_amd_device_topology::get_device_topology(device);
    } else if constexpr (Version::index == 1) {
        return quarn::opencl_1_1::extension::cl_amd_device_topology::get_device_topology(device);
    } else if constexpr (Version::index == 2) {
        return quarn::opencl_1_2::extension::cl_amd_device_topology::get_device_topology(device);
    } else {
        return quarn::opencl_2_0::extension::cl_amd_device_topology::get_device_topology(device);
    }
}

TYPED_TEST(DeviceTopologyTest, ReadsTheWholeRecord) {
    test::run_with_layer(
        TypeParam::presented,
        [](test::opencl_layer_config& config) {
            config.answer_bytes("clGetDeviceInfo", topology_query, pcie_topology_bytes());
        },
        [](test::child_checks& checks) {
            // at(0) throws if the layer presents no device.
            const auto topology = topology_of<TypeParam>(TypeParam::all_devices().at(0));
            checks.expect(topology.type == 1, "PCIe");
            // data[17] to data[19] must be record bytes 21 to 23, so data starts 4 bytes into the
            // record.
            checks.expect(
                topology.data[17] == 3 && topology.data[18] == 0 && topology.data[19] == 1,
                "bus 3, device 0, function 1");
        });
}

TYPED_TEST(DeviceTopologyTest, PoclRefusesTheQuery) {
    test::run_with_layer(
        TypeParam::presented, [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = TypeParam::all_devices().at(0);
            checks.expect_throw<common::invalid_value>("topology",
                                                       [&] { topology_of<TypeParam>(device); });
        });
}

// Three children: the layer answers with four bytes, gives no answer at all, and answers with the
// wrong size.
TEST(DeviceExtensionsTest, TemperatureIsASigned32BitValue) {
    test::run_with_layer(
        "1.0",
        [](test::opencl_layer_config& config) {
            // An explicit int32_t, so the answer is four bytes holding a negative value, which the
            // getter must keep signed.
            config.answer_value("clGetDeviceInfo", temperature_query, std::int32_t{-7});
        },
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_0::get_all_devices().at(0);
            checks.expect(
                quarn::opencl_1_0::extension::cl_altera_device_temperature::get_device_temperature(
                    device) == -7,
                "-7 degrees");
        });
    test::run_with_layer(
        "1.0", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_0::get_all_devices().at(0);
            checks.expect_throw<common::invalid_value>("PoCL refuses the query", [&] {
                quarn::opencl_1_0::extension::cl_altera_device_temperature::get_device_temperature(
                    device);
            });
        });
    test::run_with_layer(
        "1.0",
        [](test::opencl_layer_config& config) {
            // Two bytes where four are read: the size mismatch is reported as bad_implementation
            // instead of being read as a short value.
            config.answer_value("clGetDeviceInfo", temperature_query, std::int16_t{-7});
        },
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_0::get_all_devices().at(0);
            checks.expect_throw<common::bad_implementation>("a 2-byte answer", [&] {
                quarn::opencl_1_0::extension::cl_altera_device_temperature::get_device_temperature(
                    device);
            });
        });
}

struct version_text_case {
    const char* text;
    std::vector<std::string> versions;
};

// The SPIR and IL version texts of every version from 1.2 on, split at white space.
TEST(DeviceExtensionsTest, VersionTextsBecomeLists) {
    // An empty text gives an empty list, and runs of spaces, leading or trailing, give no empty
    // pieces.
    const version_text_case cases[] = {
        {"", {}},
        {"1.2 2.0", {"1.2", "2.0"}},
        {"  1.2   2.0 ", {"1.2", "2.0"}},
    };
    for (const version_text_case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // Each case runs in its own child; SCOPED_TRACE names the text when a check fails.
        test::run_with_layer(
            "2.2",
            [&](test::opencl_layer_config& config) {
                // Both queries get the same text, so the two getters must split it the same way.
                config.answer_text("clGetDeviceInfo", spir_versions_query, c.text);
                config.answer_text("clGetDeviceInfo", il_versions_query, c.text);
            },
            [&](test::child_checks& checks) {
                namespace extension = quarn::opencl_2_2::extension;
                const auto device = quarn::opencl_2_2::get_all_devices().at(0);
                checks.expect(
                    extension::cl_khr_spir::get_device_spir_versions(device) == c.versions,
                    "SPIR versions");
                checks.expect(
                    extension::cl_khr_il_program::get_supported_il_versions(device) == c.versions,
                    "IL versions");
            });
    }
}

// PoCL itself lists cl_khr_spir with an empty version text, and no IL program extension.
TEST(DeviceExtensionsTest, PoclListsSpirWithoutVersions) {
    test::run_with_layer(
        "1.2", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            namespace extension = quarn::opencl_1_2::extension;
            const auto device = quarn::opencl_1_2::get_all_devices().at(0);
            // PoCL lists cl_khr_spir, and the empty text its version query gives becomes an empty
            // list.
            checks.expect(extension::cl_khr_spir::extension_available(device),
                          "cl_khr_spir listed");
            checks.expect(extension::cl_khr_spir::get_device_spir_versions(device).empty(),
                          "no SPIR versions");
            checks.expect(!extension::cl_khr_il_program::extension_available(device),
                          "cl_khr_il_program not listed");
        });
}

TEST(DeviceExtensionsTest, ListedOnlyExtensionsFollowTheList) {
    const char* listed =
        "cl_arm_printf cl_khr_initialize_memory cl_amd_device_topology "
        "cl_altera_device_temperature cl_khr_il_program";
    // Each check asks extension_available about a name on the list, with the same list presented
    // under each version.
    test::run_with_layer("1.0", test::listing(listed), [](test::child_checks& checks) {
        namespace extension = quarn::opencl_1_0::extension;
        const auto device = quarn::opencl_1_0::get_all_devices().at(0);
        checks.expect(extension::cl_arm_printf::extension_available(device), "1.0 printf");
        checks.expect(extension::cl_amd_device_topology::extension_available(device), "topology");
        checks.expect(extension::cl_altera_device_temperature::extension_available(device),
                      "temperature");
    });
    // cl_khr_spir is not on this list, so it is reported absent even though PoCL lists it on its
    // own.
    test::run_with_layer("2.0", test::listing(listed), [](test::child_checks& checks) {
        namespace extension = quarn::opencl_2_0::extension;
        const auto device = quarn::opencl_2_0::get_all_devices().at(0);
        checks.expect(extension::cl_khr_initialize_memory::extension_available(device),
                      "2.0 memory initialisation");
        checks.expect(extension::cl_khr_il_program::extension_available(device), "IL programs");
        checks.expect(!extension::cl_khr_spir::extension_available(device), "no SPIR");
    });
    // With no listing, PoCL's own list applies, and it has no printf extension.
    test::run_with_layer(
        "1.1", [](test::opencl_layer_config&) {},
        [](test::child_checks& checks) {
            const auto device = quarn::opencl_1_1::get_all_devices().at(0);
            checks.expect(!quarn::opencl_1_1::extension::cl_arm_printf::extension_available(device),
                          "PoCL lists no printf extension");
        });
}

TEST(DeviceExtensionsTest, OnlyTheSpirBinaryTypeIsIntermediate) {
    using type = quarn::opencl_1_2::program_binary_type;
    // Of these values only 0x40E1 is expected to count as intermediate; the values below it and
    // beside it are not.
    const std::uint32_t values[] = {0x0, 0x1, 0x2, 0x4, 0x40E0, 0x40E1, 0x40E2};
    for (const std::uint32_t value : values) {
        EXPECT_EQ(quarn::opencl_1_2::extension::cl_khr_spir::is_binary_type_intermediate(
                      static_cast<type>(value)),
                  value == 0x40E1)
            << value;
    }
    // The same check in 2.2, through the named enumerator intermediate.
    EXPECT_TRUE(quarn::opencl_2_2::extension::cl_khr_spir::is_binary_type_intermediate(
        quarn::opencl_2_2::program_binary_type::intermediate));
}

}  // namespace
