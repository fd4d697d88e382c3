// Generated from templates/buffer_commands.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 1.0 buffer commands.
#pragma once

#include "opencl/generic/buffer_commands.h"
#include "opencl/opencl_1_0/command.h"
#include "opencl/opencl_1_0/memory_object.h"
#include "opencl/opencl_1_0/version.h"

namespace norvel::quarn::opencl_1_0 {

using generic::map_flags;
namespace map_flag = generic::map_flag;

using read_buffer = generic::read_buffer<traits>;
using write_buffer = generic::write_buffer<traits>;
using copy_buffer = generic::copy_buffer<traits>;
using map_buffer = generic::map_buffer<traits>;
using unmap_mem_object = generic::unmap_mem_object<traits>;

}  // namespace norvel::quarn::opencl_1_0
