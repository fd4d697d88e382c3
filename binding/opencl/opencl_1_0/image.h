// Generated from templates/image.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 1.0 images: the image queries, and the 2D and 3D images.
#pragma once

#include "common/export.h"
#include "opencl/generic/memory_object.h"
#include "opencl/opencl_1_0/memory_object.h"

namespace norvel::quarn::opencl_1_0 {

class NORVEL_QUARN_API image : public generic::image<traits> {
public:
    using generic::image<traits>::image;
};

class NORVEL_QUARN_API image_2d final : public image {
public:
    using image::image;
};

class NORVEL_QUARN_API image_3d final : public image {
public:
    using image::image;
};

namespace raw {
inline constexpr generic::raw::creator<image_2d> create_image_2d{};
// Named so, without the underscore of image_3d.
inline constexpr generic::raw::creator<image_3d> create_image3d{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_1_0
