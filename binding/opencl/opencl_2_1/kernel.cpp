// Generated from templates/kernel.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.1 kernel: its class templates are instantiated here,
// once.
#include "opencl/opencl_2_1/kernel.h"
#include "opencl/generic/kernel_impl.h"
#include "opencl/generic/wrapper_impl.h"
#include "opencl/opencl_2_1/context.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_1::traits, generic::kernel_kind<opencl_2_1::traits>>;
template class generic::kernel<opencl_2_1::traits>;

}  // namespace norvel::quarn
