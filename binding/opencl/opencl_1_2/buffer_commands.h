// Generated from templates/buffer_commands.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 1.2 buffer commands.
#pragma once

#include "opencl/generic/buffer_commands.h"
#include "opencl/opencl_1_2/command.h"
#include "opencl/opencl_1_2/memory_object.h"
#include "opencl/opencl_1_2/version.h"

namespace norvel::quarn::opencl_1_2 {

using generic::map_flags;
namespace map_flag = generic::map_flag;

using read_buffer = generic::read_buffer<traits>;
using write_buffer = generic::write_buffer<traits>;
using copy_buffer = generic::copy_buffer<traits>;
using map_buffer = generic::map_buffer<traits>;
using unmap_mem_object = generic::unmap_mem_object<traits>;

using read_buffer_rect = generic::read_buffer_rect<traits>;
using write_buffer_rect = generic::write_buffer_rect<traits>;
using copy_buffer_rect = generic::copy_buffer_rect<traits>;

using generic::migration_flags;
namespace migration_flag = generic::migration_flag;
using fill_buffer_base = generic::fill_buffer_base<traits>;
using fill_buffer_bytes = generic::fill_buffer_bytes<traits>;
using migrate_mem_objects = generic::migrate_mem_objects<traits>;

}  // namespace norvel::quarn::opencl_1_2
