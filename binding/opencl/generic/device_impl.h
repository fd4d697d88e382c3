// Member definitions of the device class. Included only by the device.cpp of each version
// namespace (templates/device.cpp.in), which instantiates the class once.
#pragma once

#include "opencl/generic/device.h"
#include "opencl/generic/device_partitioning_impl.h"
#include "opencl/generic/device_timers_impl.h"

namespace norvel::quarn::generic {

#define NORVEL_DEVICE_GETTER(getter, query_name, query, shape, first, last) \
    template <typename Traits>                                              \
    shape_result<shapes::shape, Traits> device<Traits>::getter()            \
        const requires present_in<Traits, first, last> {                    \
        return shapes::shape::read(*this, query);                           \
    }
#include "opencl/generic/device_getters.def"

}  // namespace norvel::quarn::generic
