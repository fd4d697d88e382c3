// The runtime's device class of each version's traits: device_class_of<Traits>::type.
#pragma once

#include "devices/opencl_device.h"

namespace norvel::talvo::library {

template <typename Traits>
struct device_class_of;
#define NORVEL_TEST_DEVICE_CLASS(version)                     \
    template <>                                               \
    struct device_class_of<quarn::opencl_##version::traits> { \
        using type = opencl_##version##_device;               \
    };
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TEST_DEVICE_CLASS)
#undef NORVEL_TEST_DEVICE_CLASS

}  // namespace norvel::talvo::library
