// Generated from templates/sub_buffer.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.2 sub-buffer: its class template is instantiated here,
// once.
#include "opencl/opencl_1_2/sub_buffer.h"
#include "opencl/generic/memory_object_impl.h"

namespace norvel::quarn {

template class generic::sub_buffer<opencl_1_2::traits>;

}  // namespace norvel::quarn
