// Generated from templates/image_1d_and_arrays.h.in by python3 binding/opencl/generate.py.
// The kinds of image OpenCL 2.2 adds to 2D and 3D: 1D images, 1D images over a buffer,
// and arrays of 1D and 2D images.
#pragma once

#include "common/export.h"
#include "opencl/opencl_2_2/image.h"

namespace norvel::quarn::opencl_2_2 {

class NORVEL_QUARN_API image_1d final : public image {
public:
    using image::image;
};

class NORVEL_QUARN_API image_1d_buffer final : public image {
public:
    using image::image;
};

class NORVEL_QUARN_API image_1d_array final : public image {
public:
    using image::image;
};

class NORVEL_QUARN_API image_2d_array final : public image {
public:
    using image::image;
};

namespace raw {
inline constexpr generic::raw::creator<image_1d> create_image_1d{};
inline constexpr generic::raw::creator<image_1d_buffer> create_image_1d_buffer{};
inline constexpr generic::raw::creator<image_1d_array> create_image_1d_array{};
inline constexpr generic::raw::creator<image_2d_array> create_image_2d_array{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_2
