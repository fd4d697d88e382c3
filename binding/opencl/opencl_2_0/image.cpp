// Generated from templates/image.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.0 images: their class template is instantiated here,
// once.
#include "opencl/opencl_2_0/image.h"
#include "opencl/generic/memory_object_impl.h"

namespace norvel::quarn {

template class generic::image<opencl_2_0::traits>;

}  // namespace norvel::quarn
