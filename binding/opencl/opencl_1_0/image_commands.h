// Generated from templates/image_commands.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 1.0 image commands.
#pragma once

#include "opencl/generic/image_commands.h"
#include "opencl/opencl_1_0/buffer_commands.h"
#include "opencl/opencl_1_0/command.h"
#include "opencl/opencl_1_0/image.h"
#include "opencl/opencl_1_0/memory_object.h"
#include "opencl/opencl_1_0/version.h"

namespace norvel::quarn::opencl_1_0 {

using read_image = generic::read_image<traits>;
using write_image = generic::write_image<traits>;
using copy_image = generic::copy_image<traits>;
using copy_image_to_buffer = generic::copy_image_to_buffer<traits>;
using copy_buffer_to_image = generic::copy_buffer_to_image<traits>;
using map_image = generic::map_image<traits>;

}  // namespace norvel::quarn::opencl_1_0
