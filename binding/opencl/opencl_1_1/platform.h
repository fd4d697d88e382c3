// Generated from templates/platform.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 1.1 platform.
#pragma once

#include "opencl/generic/platform.h"
#include "opencl/opencl_1_1/version.h"

namespace norvel::quarn::opencl_1_1 {

class NORVEL_QUARN_API platform final : public generic::platform<traits> {
public:
    using generic::platform<traits>::platform;
};

namespace raw {
inline constexpr generic::raw::raw_id_getter<platform> get_raw_platform_id{};
inline constexpr generic::raw::creator<platform> create_platform{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_1_1
