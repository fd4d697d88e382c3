// An OpenCL 1.2 device.
#pragma once

#include "opencl/generic/device.h"
#include "opencl/generic/raw.h"
#include "opencl/opencl_1_2/platform.h"
#include "opencl/opencl_1_2/version.h"

namespace norvel::quarn {

// As with the platform, extern stops each including file from instantiating the wrapper and device
// templates; opencl_1_2/device.cpp holds their one explicit instantiation.
extern template class generic::wrapper<opencl_1_2::traits, generic::device_kind<opencl_1_2::traits>>;
extern template class generic::device<opencl_1_2::traits>;

namespace opencl_1_2 {

using device_partition_property = generic::device_partition_property;
using device_affinity_domain = generic::partitioning<traits::index>::affinity_domain;

class NORVEL_QUARN_API device final : public generic::device<traits> {
public:
    using generic::device<traits>::device;
};

namespace raw {
using generic::raw::get_call_handle;
using generic::raw::refcount;
using generic::raw::release;
using generic::raw::retain;

// Marked noexcept, so reading the raw id never throws.
inline _qv_cl_device_id* get_raw_device_id(const device& d) noexcept {
    return generic::raw::get_raw_handle(d);
}

// Wraps a raw device id on the given call handle; the create_reference tag chooses the constructor
// overload.
inline device create_device(const qv::call_handle& call_handle, _qv_cl_device_id* raw) {
    return device(call_handle, raw, internal::create_reference{});
}
}  // namespace raw

}  // namespace opencl_1_2
}  // namespace norvel::quarn
