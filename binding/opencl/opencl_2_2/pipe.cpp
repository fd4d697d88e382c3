// Generated from templates/pipe.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.2 pipe: its class template is instantiated here, once.
#include "opencl/opencl_2_2/pipe.h"
#include "opencl/generic/memory_object_impl.h"

namespace norvel::quarn {

template class generic::pipe<opencl_2_2::traits>;

}  // namespace norvel::quarn
