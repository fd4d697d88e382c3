// Member definitions of the platform class. Included only by the platform.cpp of each
// version namespace (templates/platform.cpp.in), which instantiates the class once.
#pragma once

#include <cstdint>
#include <vector>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/platform.h"

namespace norvel::quarn::generic {

#define NORVEL_PLATFORM_GETTER(getter, query_name, query, shape, first, last) \
    template <typename Traits>                                                \
    shape_result<shapes::shape, Traits> platform<Traits>::getter()            \
        const requires present_in<Traits, first, last> {                      \
        return shapes::shape::read(*this, query);                             \
    }
#include "opencl/generic/platform_getters.def"

// The count, then the list; the second call does not report the count again.
template <typename Traits>
std::vector<_qv_cl_device_id*> platform<Traits>::get_raw_devices() const {
    constexpr std::uint64_t command = Traits::command_id(qv::opencl_function::clGetDeviceIDs);
    std::uint32_t count = 0;
    qv::argument_blocks::clGetDeviceIDs counting{};
    counting.platform = raw::get_raw_handle(*this);
    counting.device_type = cl::device_type_all;
    counting.num_devices = &count;
    quarn::internal::checked_call(raw::get_call_handle(*this), command, counting);
    if (count == 0) {
        return {};
    }
    std::vector<_qv_cl_device_id*> devices(count, nullptr);
    qv::argument_blocks::clGetDeviceIDs filling{};
    filling.platform = raw::get_raw_handle(*this);
    filling.device_type = cl::device_type_all;
    filling.num_entries = count;
    filling.devices = devices.data();
    quarn::internal::checked_call(raw::get_call_handle(*this), command, filling);
    return devices;
}

}  // namespace norvel::quarn::generic
