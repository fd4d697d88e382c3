// Generated from templates/kernel_launches.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 1.2 kernel launch commands: their class templates are
// instantiated here, once.
#include "opencl/opencl_1_2/kernel_launches.h"
#include "opencl/generic/kernel_launches_impl.h"

namespace norvel::quarn {

template class generic::nd_range_kernel<opencl_1_2::traits>;
template class generic::native_kernel<opencl_1_2::traits>;

}  // namespace norvel::quarn
