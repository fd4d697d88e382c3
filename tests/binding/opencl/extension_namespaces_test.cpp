// Which extension namespaces, and which address lookup, each version namespace has. A probe
// answers for names a namespace lacks: the namespace's own declaration, when it has one, hides
// the probe from qualified lookup.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>
#include <utility>

#include "extension_versions.h"

namespace presence_probe {

// The absent return type marks that overload resolution fell through to the probe.
struct absent {};
// The probe functions take any arguments as forwarding references and are only declared, because
// they are used only inside decltype.
template <typename... Arguments>
absent extension_available(Arguments&&...);
template <typename... Arguments>
absent get_extension_function_address(Arguments&&...);
template <typename... Arguments>
absent get_extension_function_address_for_platform(Arguments&&...);

}  // namespace presence_probe

// The 11 namespace names are listed once here. Their order fixes the columns of found, the order
// of namespace_names and the rows of expected below.
#define NORVEL_EXTENSION_NAMESPACES(X, version) \
    X(version, cl_amd_device_topology)          \
    X(version, cl_altera_device_temperature)    \
    X(version, cl_arm_printf)                   \
    X(version, cl_khr_initialize_memory)        \
    X(version, cl_khr_spir)                     \
    X(version, cl_khr_il_program)               \
    X(version, cl_amd_kernel_info)              \
    X(version, cl_intel_subgroups)              \
    X(version, cl_khr_sub_groups)               \
    X(version, cl_altera_live_object_tracking)  \
    X(version, cl_khr_terminate_context)

// The versions are listed in index order from 1.0 to 2.2, and that order is the order of the rows
// of found.
#define NORVEL_EACH_VERSION(X, Y) \
    X(Y, opencl_1_0)              \
    X(Y, opencl_1_1) X(Y, opencl_1_2) X(Y, opencl_2_0) X(Y, opencl_2_1) X(Y, opencl_2_2)

// Opens every namespace (a no-op where the product has it) with the probe as a fallback.
#define NORVEL_OPEN(version, wrapped)                      \
    namespace norvel::quarn::version::extension::wrapped { \
    using namespace ::presence_probe;                      \
    }
// For each version, this opens every extension namespace plus the version namespace itself, each
// with a using-directive that brings in the probe.
#define NORVEL_OPEN_VERSION(unused, version)          \
    NORVEL_EXTENSION_NAMESPACES(NORVEL_OPEN, version) \
    namespace norvel::quarn::version {                \
    using namespace ::presence_probe;                 \
    }
// The expansion happens at global scope, since namespace definitions are not allowed inside the
// anonymous namespace.
NORVEL_EACH_VERSION(NORVEL_OPEN_VERSION, unused)

namespace {

// present is true when a call resolves to anything other than the probe's absent type.
template <typename Result>
constexpr bool present = !std::is_same_v<Result, presence_probe::absent>;

// Qualified lookup only looks through using-directives when the namespace itself declares no such
// name, so a real extension_available hides the probe. Each expansion ends in a comma so that it
// can be placed in a braced list.
#define NORVEL_PRESENT(version, wrapped)                                              \
    present<decltype(norvel::quarn::version::extension::wrapped::extension_available( \
        std::declval<const norvel::quarn::version::device&>()))>,

// Each version yields one row of 11 flags, one for each namespace of the list.
#define NORVEL_ROW(unused, version) \
    std::array<bool, 11>{NORVEL_EXTENSION_NAMESPACES(NORVEL_PRESENT, version)},

// By version (1.0 to 2.2), then by namespace in the order of NORVEL_EXTENSION_NAMESPACES.
constexpr std::array<std::array<bool, 11>, 6> found{{NORVEL_EACH_VERSION(NORVEL_ROW, unused)}};

// These names follow the order of NORVEL_EXTENSION_NAMESPACES and are used only in failure
// messages.
constexpr const char* namespace_names[] = {"cl_amd_device_topology",
                                           "cl_altera_device_temperature",
                                           "cl_arm_printf",
                                           "cl_khr_initialize_memory",
                                           "cl_khr_spir",
                                           "cl_khr_il_program",
                                           "cl_amd_kernel_info",
                                           "cl_intel_subgroups",
                                           "cl_khr_sub_groups",
                                           "cl_altera_live_object_tracking",
                                           "cl_khr_terminate_context"};

// The table below is transposed relative to found, so the loop swaps the indices. For example,
// found[4][4] is compared with expected[4][4], which is cl_khr_spir in 2.1 and true.
TEST(ExtensionNamespacesTest, EachVersionWrapsItsOwnExtensions) {
    // Columns: 1.0, 1.1, 1.2, 2.0, 2.1, 2.2.
    const std::array<std::array<bool, 6>, 11> expected{{
        {true, true, true, true, false, false},     // cl_amd_device_topology
        {true, false, false, false, false, false},  // cl_altera_device_temperature
        {true, true, false, false, false, false},   // cl_arm_printf
        {false, false, false, true, false, false},  // cl_khr_initialize_memory
        {false, false, true, true, true, true},     // cl_khr_spir
        {false, false, true, true, true, true},     // cl_khr_il_program
        {true, true, true, true, true, true},       // cl_amd_kernel_info
        {false, false, true, true, false, false},   // cl_intel_subgroups
        {false, false, false, true, false, false},  // cl_khr_sub_groups
        {true, false, false, false, false, false},  // cl_altera_live_object_tracking
        {false, false, false, true, false, false},  // cl_khr_terminate_context
    }};
    for (std::size_t extension = 0; extension < expected.size(); ++extension) {
        for (std::size_t version = 0; version < 6; ++version) {
            EXPECT_EQ(found[version][extension], expected[extension][version])
                << namespace_names[extension] << " in version index " << version;
        }
    }
}

// Each version yields a pair recording whether the plain lookup and the platform lookup exist for
// the stated argument types.
#define NORVEL_LOOKUP(unused, version)                                                        \
    std::pair{                                                                                \
        present<decltype(norvel::quarn::version::get_extension_function_address(              \
            std::declval<const qv::call_handle&>(), std::declval<const std::string&>()))>,    \
        present<decltype(norvel::quarn::version::get_extension_function_address_for_platform( \
            std::declval<const qv::call_handle&>(),                                           \
            std::declval<const norvel::quarn::version::platform&>(),                          \
            std::declval<const std::string&>()))>},

// For example, 1.1 expects {true, false} and 1.2 expects {false, true}, so no version has both
// lookups.
TEST(ExtensionNamespacesTest, PlatformLookupReplacesThePlainOneFromOpenCl12) {
    const std::array<std::pair<bool, bool>, 6> lookups{
        {NORVEL_EACH_VERSION(NORVEL_LOOKUP, unused)}};
    // (plain lookup, lookup for a platform) for 1.0 to 2.2.
    const std::array<std::pair<bool, bool>, 6> expected{
        {{true, false}, {true, false}, {false, true}, {false, true}, {false, true}, {false, true}}};
    EXPECT_EQ(lookups, expected);
}

}  // namespace
