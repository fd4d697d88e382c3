// Generated from templates/buffer_commands.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 1.1 buffer commands: their class
// templates are instantiated here, once.
#include "opencl/opencl_1_1/buffer_commands.h"
#include "opencl/generic/buffer_commands_impl.h"

namespace norvel::quarn {

template class generic::read_buffer<opencl_1_1::traits>;
template class generic::write_buffer<opencl_1_1::traits>;
template class generic::copy_buffer<opencl_1_1::traits>;
template class generic::map_buffer<opencl_1_1::traits>;
template class generic::unmap_mem_object<opencl_1_1::traits>;
template class generic::read_buffer_rect<opencl_1_1::traits>;
template class generic::write_buffer_rect<opencl_1_1::traits>;
template class generic::copy_buffer_rect<opencl_1_1::traits>;

}  // namespace norvel::quarn
