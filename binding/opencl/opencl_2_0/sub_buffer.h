// Generated from templates/sub_buffer.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 2.0 sub-buffers: regions of a buffer, which are memory objects but not buffers.
#pragma once

#include "common/export.h"
#include "opencl/generic/memory_object.h"
#include "opencl/opencl_2_0/memory_object.h"

namespace norvel::quarn::opencl_2_0 {

class NORVEL_QUARN_API sub_buffer final : public generic::sub_buffer<traits> {
public:
    using generic::sub_buffer<traits>::sub_buffer;
};

namespace raw {
inline constexpr generic::raw::creator<sub_buffer> create_sub_buffer{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_0
