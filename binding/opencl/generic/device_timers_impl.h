// The device and host timers of OpenCL 2.1 on: one capability call each, values as OpenCL
// gives them.
#pragma once

#include <cstdint>
#include <utility>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/device.h"

namespace norvel::quarn::generic {

// Both timestamps start at 0 and are filled through pointers in one call. They are returned only
// after checked_call succeeds, and in the pair the host value comes first even though the block
// names the device value first.
template <typename Traits>
std::pair<std::uint64_t, std::uint64_t> device<Traits>::get_device_and_host_timer() const requires
    present_in<Traits, v2_1, v2_2> {
    std::uint64_t device_timestamp = 0;
    std::uint64_t host_timestamp = 0;
    qv::argument_blocks::clGetDeviceAndHostTimer block{};
    block.device = raw::get_raw_handle(*this);
    block.device_timestamp = &device_timestamp;
    block.host_timestamp = &host_timestamp;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clGetDeviceAndHostTimer),
                                  block);
    return {host_timestamp, device_timestamp};
}

// Even though only the host clock is read, the device's raw handle still goes into the block,
// since the query is made per device.
template <typename Traits>
std::uint64_t device<Traits>::get_host_timer() const requires present_in<Traits, v2_1, v2_2> {
    std::uint64_t host_timestamp = 0;
    qv::argument_blocks::clGetHostTimer block{};
    block.device = raw::get_raw_handle(*this);
    block.host_timestamp = &host_timestamp;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clGetHostTimer), block);
    return host_timestamp;
}

}  // namespace norvel::quarn::generic
