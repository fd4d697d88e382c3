// Generated from templates/image_commands.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 1.0 image commands: their class templates are
// instantiated here, once.
#include "opencl/opencl_1_0/image_commands.h"
#include "opencl/generic/image_commands_impl.h"

namespace norvel::quarn {

template class generic::read_image<opencl_1_0::traits>;
template class generic::write_image<opencl_1_0::traits>;
template class generic::copy_image<opencl_1_0::traits>;
template class generic::copy_image_to_buffer<opencl_1_0::traits>;
template class generic::copy_buffer_to_image<opencl_1_0::traits>;
template class generic::map_image<opencl_1_0::traits>;

}  // namespace norvel::quarn
