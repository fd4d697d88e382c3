// Generated from templates/device.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 1.0 device.
#pragma once

#include "opencl/generic/device.h"
#include "opencl/opencl_1_0/platform.h"
#include "opencl/opencl_1_0/version.h"

namespace norvel::quarn::opencl_1_0 {

class NORVEL_QUARN_API device final : public generic::device<traits> {
public:
    using generic::device<traits>::device;
};

namespace raw {
inline constexpr generic::raw::raw_id_getter<device> get_raw_device_id{};
inline constexpr generic::raw::creator<device> create_device{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_1_0
