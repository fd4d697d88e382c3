// Generated from templates/device.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.2 device: its class templates are instantiated
// here, once.
#include "opencl/opencl_1_2/device.h"
#include "opencl/generic/device_impl.h"
#include "opencl/generic/wrapper_impl.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_1_2::traits, generic::device_kind<opencl_1_2::traits>>;
template class generic::device<opencl_1_2::traits>;

}  // namespace norvel::quarn
