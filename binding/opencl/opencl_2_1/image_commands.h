// Generated from templates/image_commands.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 2.1 image commands.
#pragma once

#include "opencl/generic/image_commands.h"
#include "opencl/opencl_2_1/buffer_commands.h"
#include "opencl/opencl_2_1/command.h"
#include "opencl/opencl_2_1/image.h"
#include "opencl/opencl_2_1/memory_object.h"
#include "opencl/opencl_2_1/version.h"

namespace norvel::quarn::opencl_2_1 {

using read_image = generic::read_image<traits>;
using write_image = generic::write_image<traits>;
using copy_image = generic::copy_image<traits>;
using copy_image_to_buffer = generic::copy_image_to_buffer<traits>;
using copy_buffer_to_image = generic::copy_buffer_to_image<traits>;
using map_image = generic::map_image<traits>;
using fill_image_base = generic::fill_image_base<traits>;

}  // namespace norvel::quarn::opencl_2_1
