// Which class of which version has which member, checked at compile time against the
// versions' own lists, independently of the getter tables that build the classes. Also
// checks each getter table row's query value, and each of the binding's other OpenCL values,
// against the published OpenCL headers.
#include <gtest/gtest.h>

#include <CL/cl.h>
#include <CL/cl_ext.h>

#include <array>
#include <cstddef>

#include "binding_versions.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/version.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace generic = norvel::quarn::generic;

namespace {

using membership = std::array<bool, 6>;

// The classes of the versions from first to last have the member, the others do not.
constexpr membership only(int first, int last) {
    membership m{};
    for (int i = first; i <= last; ++i)
        m[i] = true;
    return m;
}

// For each version, whether Class<version> has a member that Probe looks for.
template <template <typename> class Class, typename Probe>
constexpr membership members(Probe probe) {
    return {probe.template operator()<Class<test::opencl_1_0_version>>(),
            probe.template operator()<Class<test::opencl_1_1_version>>(),
            probe.template operator()<Class<test::opencl_1_2_version>>(),
            probe.template operator()<Class<test::opencl_2_0_version>>(),
            probe.template operator()<Class<test::opencl_2_1_version>>(),
            probe.template operator()<Class<test::opencl_2_2_version>>()};
}

template <typename Version>
using device_of = typename Version::device;
template <typename Version>
using platform_of = typename Version::platform;

#define HAS(member)       \
    []<typename C>() {    \
        return requires { \
            &C::member;   \
        };                \
    }
#define DEVICES_WITH(member) members<device_of>(HAS(member))
#define PLATFORMS_WITH(member) members<platform_of>(HAS(member))

using generic::v1_0;
using generic::v1_1;
using generic::v1_2;
using generic::v2_0;
using generic::v2_1;
using generic::v2_2;

// Getters that only some versions have.
static_assert(DEVICES_WITH(name) == only(v1_0, v2_2));
static_assert(DEVICES_WITH(preferred_vector_width_half) == only(v1_1, v2_2));
static_assert(DEVICES_WITH(native_vector_width_char) == only(v1_1, v2_2));
static_assert(DEVICES_WITH(opencl_c_version) == only(v1_1, v2_2));
static_assert(DEVICES_WITH(single_fp_software_emulated) == only(v1_1, v2_2));
static_assert(DEVICES_WITH(min_data_type_align_size) == only(v1_1, v1_1));
static_assert(DEVICES_WITH(host_unified_memory) == only(v1_1, v1_2));
static_assert(DEVICES_WITH(built_in_kernels) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(is_type_custom) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(linker_available) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(single_fp_correctly_rounded_divide_sqrt) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(max_write_image_args) == only(v1_0, v1_2));
static_assert(DEVICES_WITH(out_of_order_command_queue_supported) == only(v1_0, v1_2));
static_assert(DEVICES_WITH(profiling_command_queue_supported) == only(v1_0, v1_2));
static_assert(DEVICES_WITH(host_out_of_order_command_queue_supported) == only(v2_0, v2_2));
static_assert(DEVICES_WITH(max_read_write_image_args) == only(v2_0, v2_2));
static_assert(DEVICES_WITH(svm_atomics_supported) == only(v2_0, v2_2));
static_assert(DEVICES_WITH(il_version) == only(v2_1, v2_2));
static_assert(DEVICES_WITH(max_num_sub_groups) == only(v2_1, v2_2));
static_assert(DEVICES_WITH(sub_group_independent_forward_progress) == only(v2_1, v2_2));

// Partitioning from 1.2 on, timers from 2.1 on.
static_assert(DEVICES_WITH(is_root_device) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(partition_equally_supported) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(partition_equally) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(partition_by_counts) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(partition_by_affinity) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(safe_create_devices_from_ids) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(parent_device) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(partition_type) == only(v1_2, v2_2));
static_assert(DEVICES_WITH(get_device_and_host_timer) == only(v2_1, v2_2));
static_assert(DEVICES_WITH(get_host_timer) == only(v2_1, v2_2));
static_assert(PLATFORMS_WITH(host_timer_resolution) == only(v2_1, v2_2));
static_assert(PLATFORMS_WITH(get_raw_devices) == only(v1_0, v2_2));
static_assert(PLATFORMS_WITH(is_full_profile) == only(v1_0, v2_2));

// The number of getters of each device class: 68 in 1.0, 81 in 1.1, 94 in 1.2, 113 in 2.0
// and 116 in 2.1 and 2.2.
constexpr std::array<std::size_t, 6> device_getter_counts() {
    std::array<std::size_t, 6> counts{};
    for (int i = 0; i < 6; ++i) {
#define NORVEL_DEVICE_GETTER(getter, query_name, query, shape, first, last) \
    counts[i] += (generic::first <= i && i <= generic::last) ? 1 : 0;
#include "opencl/generic/device_getters.def"
    }
    return counts;
}
static_assert(device_getter_counts() == std::array<std::size_t, 6>{68, 81, 94, 113, 116, 116});

// Each row's query value is the one the OpenCL headers give its name.
#define NORVEL_DEVICE_GETTER(getter, query_name, query, shape, first, last) \
    static_assert((query) == (query_name), #getter " asks the wrong query");
#include "opencl/generic/device_getters.def"
#define NORVEL_PLATFORM_GETTER(getter, query_name, query, shape, first, last) \
    static_assert((query) == (query_name), #getter " asks the wrong query");
#include "opencl/generic/platform_getters.def"

// Each of the binding's other OpenCL values is the one the OpenCL headers give its name.
#define NORVEL_OPENCL_CONSTANT(name, opencl_name, type, value) \
    static_assert(generic::cl::name == (opencl_name), #name " is not " #opencl_name);
#define NORVEL_OPENCL_UNPUBLISHED_CONSTANT(name, type, value)
#include "opencl/generic/opencl_constants.def"

}  // namespace

// The checks above run when this file compiles; this case only names them in the report.
TEST(GetterPresence, EachVersionHasExactlyTheMembersItsOpenclVersionDefines) {
    SUCCEED();
}
