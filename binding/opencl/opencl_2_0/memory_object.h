// Generated from templates/memory_object.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 2.0 memory objects: the base of every memory object class, and buffers.
#pragma once

#include "common/export.h"
#include "opencl/generic/memory_object.h"
#include "opencl/generic/memory_types.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/version.h"

namespace norvel::quarn::opencl_2_0 {

using mem_flags = generic::mem_flags;
using mem_object_type = generic::mem_object_type;
using image_format = generic::image_format;

class NORVEL_QUARN_API memory_object : public generic::memory_object<traits> {
public:
    using generic::memory_object<traits>::memory_object;
};

class NORVEL_QUARN_API buffer final : public memory_object {
public:
    using memory_object::memory_object;
};

namespace raw {
// Serves every memory object class.
inline constexpr generic::raw::raw_id_getter<memory_object> get_raw_memory_object{};
inline constexpr generic::raw::creator<buffer> create_buffer{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_0
