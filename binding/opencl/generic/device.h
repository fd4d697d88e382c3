// The device class of every version, written once. Each version namespace derives its own
// `device` from device<its traits>; members that only some versions have carry a
// requires-clause on the traits' version index. The getters come from device_getters.def.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/info_functions.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API device_kind {
    using handle_type = _qv_cl_device_id;
    using info = quarn::internal::device_info;
    using counting = std::conditional_t<
        Traits::devices_are_reference_counted,
        reference_counted<
            Traits::index,
            quarn::internal::function_binding<qv::opencl_function::clRetainDevice,
                                              &qv::argument_blocks::clRetainDevice::device>,
            quarn::internal::function_binding<qv::opencl_function::clReleaseDevice,
                                              &qv::argument_blocks::clReleaseDevice::device>,
            quarn::internal::device_info, cl::device_reference_count>,
        not_reference_counted<_qv_cl_device_id>>;
    static constexpr const char* destructor_text = "Exception caught in device::~device().";
};

// One value of an OpenCL partition-property list (cl_device_partition_property).
using device_partition_property = std::intptr_t;

// The affinity domains along which a device can be split, as OpenCL's bits; a type of its
// own in each version.
template <int Index>
struct partitioning {
    enum class affinity_domain : std::uint64_t {
        numa = cl::device_affinity_domain_numa,
        l4_cache = cl::device_affinity_domain_l4_cache,
        l3_cache = cl::device_affinity_domain_l3_cache,
        l2_cache = cl::device_affinity_domain_l2_cache,
        l1_cache = cl::device_affinity_domain_l1_cache,
        next_partitionable = cl::device_affinity_domain_next_partitionable,
    };
};

template <typename Traits>
class NORVEL_QUARN_API device : public wrapper<Traits, device_kind<Traits>> {
public:
    using wrapper<Traits, device_kind<Traits>>::wrapper;

    // Every getter asks OpenCL anew; nothing is cached.
#define NORVEL_DEVICE_GETTER(getter, query_name, query, shape, first, last) \
    shape_result<shapes::shape, Traits> getter() const requires present_in<Traits, first, last>;
#include "opencl/generic/device_getters.def"

    // Splitting into sub-devices (OpenCL 1.2 on). Each sub-device shares this device's call
    // handle and owns its OpenCL reference; the sub-devices come in OpenCL's order.
    std::vector<typename Traits::device> partition_equally(std::uint32_t compute_units) requires
        present_in<Traits, v1_2, v2_2>;
    // A count of 0 is refused before OpenCL is asked.
    std::vector<typename Traits::device> partition_by_counts(
        const std::vector<std::uint32_t>& compute_units) requires present_in<Traits, v1_2, v2_2>;
    std::vector<typename Traits::device> partition_by_affinity(
        typename partitioning<Traits::index>::affinity_domain domain) requires
        present_in<Traits, v1_2, v2_2>;
    // Adopts the OpenCL references of the ids; should that fail, every id is released.
    std::vector<typename Traits::device> safe_create_devices_from_ids(
        const std::vector<_qv_cl_device_id*>& ids) requires present_in<Traits, v1_2, v2_2>;
    // Refused for a root device (see is_root_device).
    typename Traits::device parent_device() const requires present_in<Traits, v1_2, v2_2>;
    // How this sub-device was made, closing zeros included; empty for a root device.
    std::vector<device_partition_property> partition_type() const requires
        present_in<Traits, v1_2, v2_2>;

    // The device and host clocks (OpenCL 2.1 on): first the host timestamp, then the device
    // timestamp.
    std::pair<std::uint64_t, std::uint64_t> get_device_and_host_timer() const requires
        present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_host_timer() const requires present_in<Traits, v2_1, v2_2>;
};

}  // namespace norvel::quarn::generic
