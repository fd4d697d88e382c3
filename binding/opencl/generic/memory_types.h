// The plain values that memory objects and samplers are made from and report, shared by every
// version. The binding passes them to OpenCL unchanged and never tests them.
#pragma once

#include <cstdint>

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
    none = 0x1130,
    clamp_to_edge = 0x1131,
    clamp = 0x1132,
    repeat = 0x1133,
    mirrored_repeat = 0x1134,
};

// OpenCL's filter modes; any other value passes through unchanged.
enum class sampler_filter_mode : std::uint32_t {
    nearest = 0x1140,
    linear = 0x1141,
};

// The image types as clGetSupportedImageFormats and clCreateImage take them.
namespace image_type {
inline constexpr mem_object_type image_2d = 0x10F1;
inline constexpr mem_object_type image_3d = 0x10F2;
inline constexpr mem_object_type image_2d_array = 0x10F3;
inline constexpr mem_object_type image_1d = 0x10F4;
inline constexpr mem_object_type image_1d_array = 0x10F5;
inline constexpr mem_object_type image_1d_buffer = 0x10F6;
}  // namespace image_type

}  // namespace norvel::quarn::generic
