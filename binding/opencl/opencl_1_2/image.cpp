// Generated from templates/image.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.2 images: their class template is instantiated here,
// once.
#include "opencl/opencl_1_2/image.h"
#include "opencl/generic/memory_object_impl.h"

namespace norvel::quarn {

template class generic::image<opencl_1_2::traits>;

}  // namespace norvel::quarn
