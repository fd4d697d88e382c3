// Splitting a device into sub-devices (OpenCL 1.2 on), the way back to the parent and the
// description of how a sub-device was made.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/checked_call.h"
#include "common/info_shapes.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/device.h"
#include "opencl/generic/opencl_constants.h"

namespace norvel::quarn::generic {

namespace detail {

// clCreateSubDevices twice: the number of sub-devices, then their ids. Nothing is asked a
// second time when there are none.
template <typename Traits>
std::vector<_qv_cl_device_id*> create_sub_device_ids(
    const qv::call_handle& handle, _qv_cl_device_id* device,
    const std::vector<device_partition_property>& properties) {
    // One command id, fixed at compile time, serves both the counting call and the filling call.
    constexpr std::uint64_t command = Traits::command_id(qv::opencl_function::clCreateSubDevices);
    std::uint32_t count = 0;
    // In the first call num_devices stays 0 and out_devices stays null, so OpenCL only writes the
    // number of sub-devices it would make.
    qv::argument_blocks::clCreateSubDevices counting{};
    counting.in_device = device;
    // The list is passed as it stands, so every caller must already have ended it with its closing
    // zero.
    counting.properties = properties.data();
    counting.num_devices_ret = &count;
    quarn::internal::checked_call(handle, command, counting);
    if (count == 0) {
        return {};
    }
    // The ids start out null and are then overwritten by the second call, one per sub-device.
    std::vector<_qv_cl_device_id*> ids(count, nullptr);
    qv::argument_blocks::clCreateSubDevices filling{};
    filling.in_device = device;
    filling.properties = properties.data();
    filling.num_devices = count;
    filling.out_devices = ids.data();
    // Each id written here carries a reference that the caller must adopt. The callers below do
    // this at once through safe_create_devices_from_ids.
    quarn::internal::checked_call(handle, command, filling);
    return ids;
}

}  // namespace detail

// Builds the list {equally, n, 0}. For example, n = 4 on a 16-unit device asks for four
// sub-devices of four units each. A zero n is not checked here and is left for OpenCL to judge.
template <typename Traits>
std::vector<typename Traits::device> device<Traits>::partition_equally(
    std::uint32_t compute_units) requires present_in<Traits, v1_2, v2_2> {
    return safe_create_devices_from_ids(detail::create_sub_device_ids<Traits>(
        raw::get_call_handle(*this), raw::get_raw_handle(*this),
        {cl::device_partition_equally, compute_units, cl::device_partition_by_counts_list_end}));
}

// Counts of {2, 3} become {by_counts, 2, 3, end, end}. An empty vector gives {by_counts, end,
// end}, which is passed to OpenCL as it is.
template <typename Traits>
std::vector<typename Traits::device> device<Traits>::partition_by_counts(
    const std::vector<std::uint32_t>& compute_units) requires present_in<Traits, v1_2, v2_2> {
    std::vector<device_partition_property> properties{cl::device_partition_by_counts};
    for (const std::uint32_t count : compute_units) {
        // One zero anywhere rejects the whole request before OpenCL is asked, even when every
        // other count is valid.
        if (count == 0) {
            throw std::logic_error(
                "Cannot create a device with zero compute units.  Invalid usage of "
                "device::partition_by_counts()");
        }
        properties.push_back(count);
    }
    // The end of the counts, then the end of the list.
    properties.push_back(cl::device_partition_by_counts_list_end);
    properties.push_back(cl::device_partition_by_counts_list_end);
    return safe_create_devices_from_ids(detail::create_sub_device_ids<Traits>(
        raw::get_call_handle(*this), raw::get_raw_handle(*this), properties));
}

// The enum's value is already OpenCL's domain bit, so it goes into the list {by_affinity_domain,
// domain, 0} unchanged.
template <typename Traits>
std::vector<typename Traits::device> device<Traits>::partition_by_affinity(
    typename partitioning<Traits::index>::affinity_domain domain) requires
    present_in<Traits, v1_2, v2_2> {
    return safe_create_devices_from_ids(detail::create_sub_device_ids<Traits>(
        raw::get_call_handle(*this), raw::get_raw_handle(*this),
        {cl::device_partition_by_affinity_domain, static_cast<device_partition_property>(domain),
         cl::device_partition_by_counts_list_end}));
}

// The ids are adopted in order, with next marking the one in hand. On any exception, clearing the
// list releases those already adopted, and the ids after next are wrapped briefly only to be
// released. The exception is then rethrown to the caller.
template <typename Traits>
std::vector<typename Traits::device> device<Traits>::safe_create_devices_from_ids(
    const std::vector<_qv_cl_device_id*>& ids) requires present_in<Traits, v1_2, v2_2> {
    using sub_device = typename Traits::device;
    const qv::call_handle& handle = raw::get_call_handle(*this);
    std::vector<sub_device> devices;
    std::size_t next = 0;
    try {
        // Every sub-device gets this device's call handle, which is how it comes to share it.
        for (; next < ids.size(); ++next) {
            // Should the move onto the list fail, this device releases its id on the way out.
            sub_device adopted(handle, ids[next], typename Traits::take_ownership{});
            devices.push_back(std::move(adopted));
        }
    } catch (...) {
        devices.clear();
        // The increment skips the id whose adoption failed, since the adopted object was meant to
        // release that one on its way out.
        for (++next; next < ids.size(); ++next) {
            // A sub-device that is built and at once destroyed hands its id's reference back to
            // OpenCL.
            const sub_device released(handle, ids[next], typename Traits::take_ownership{});
        }
        throw;
    }
    return devices;
}

// A null parent id marks a root device and raises logic_error. Any other id is wrapped with
// create_reference on this device's call handle, so the parent returned holds its own reference.
template <typename Traits>
typename Traits::device device<Traits>::parent_device() const requires
    present_in<Traits, v1_2, v2_2> {
    _qv_cl_device_id* const parent =
        shapes::value<_qv_cl_device_id*>::read(*this, cl::device_parent_device);
    if (parent == nullptr) {
        throw std::logic_error(
            "Querying for the parent of a root-level device.  You should add a check using "
            "device::is_root_device() before calling device::parent_device().");
    }
    return typename Traits::device(raw::get_call_handle(*this), parent,
                                   typename Traits::create_reference{});
}

// OpenCL answers a root device with nothing or with a single 0.
template <typename Traits>
std::vector<device_partition_property> device<Traits>::partition_type() const requires
    present_in<Traits, v1_2, v2_2> {
    std::vector<device_partition_property> type =
        quarn::internal::get_info_array<device_partition_property>(info_call(*this),
                                                                   cl::device_partition_type);
    if (!type.empty() && type.front() == cl::device_partition_by_counts_list_end) {
        // Only the first entry is tested, so any answer that begins with 0 is emptied. A
        // sub-device's answer begins with a partition name and is kept whole.
        type.clear();
    }
    return type;
}

}  // namespace norvel::quarn::generic
