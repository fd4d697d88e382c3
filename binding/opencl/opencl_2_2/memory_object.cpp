// Generated from templates/memory_object.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.2 memory objects: their class templates are
// instantiated here, once.
#include "opencl/opencl_2_2/memory_object.h"
#include "opencl/generic/memory_object_impl.h"
#include "opencl/generic/wrapper_impl.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_2::traits,
                                generic::memory_object_kind<opencl_2_2::traits>>;
template class generic::memory_object<opencl_2_2::traits>;

}  // namespace norvel::quarn
