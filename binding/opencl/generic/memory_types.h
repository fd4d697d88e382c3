// The plain values that memory objects and samplers are made from and report, shared by every
// version. The binding passes them to OpenCL unchanged and never tests them.
#pragma once

#include <cstdint>

#include "opencl/generic/opencl_constants.h"

namespace norvel::quarn::generic {

// OpenCL's memory flags, the CL_MEM_* bits.
using mem_flags = std::uint64_t;
// OpenCL's memory object types, the CL_MEM_OBJECT_* values.
using mem_object_type = std::uint32_t;

// The layout of OpenCL's cl_image_format: its address goes to OpenCL.
struct image_format {
    std::uint32_t channel_order;
    std::uint32_t channel_data_type;

    friend bool operator==(const image_format&, const image_format&) = default;
};
static_assert(sizeof(image_format) == 8);

// OpenCL's addressing modes; any other value passes through unchanged.
enum class sampler_addressing_mode : std::uint32_t {
    none = cl::address_none,
    clamp_to_edge = cl::address_clamp_to_edge,
    clamp = cl::address_clamp,
    repeat = cl::address_repeat,
    mirrored_repeat = cl::address_mirrored_repeat,
};

// OpenCL's filter modes; any other value passes through unchanged.
enum class sampler_filter_mode : std::uint32_t {
    nearest = cl::filter_nearest,
    linear = cl::filter_linear,
};

// The image types as clGetSupportedImageFormats and clCreateImage take them.
namespace image_type {
inline constexpr mem_object_type image_2d = cl::mem_object_image2d;
inline constexpr mem_object_type image_3d = cl::mem_object_image3d;
inline constexpr mem_object_type image_2d_array = cl::mem_object_image2d_array;
inline constexpr mem_object_type image_1d = cl::mem_object_image1d;
inline constexpr mem_object_type image_1d_array = cl::mem_object_image1d_array;
inline constexpr mem_object_type image_1d_buffer = cl::mem_object_image1d_buffer;
}  // namespace image_type

}  // namespace norvel::quarn::generic
