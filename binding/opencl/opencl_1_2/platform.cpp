// Generated from templates/platform.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.2 platform: its class templates are instantiated
// here, once.
#include "opencl/opencl_1_2/platform.h"
#include "opencl/generic/platform_impl.h"
#include "opencl/generic/wrapper_impl.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_1_2::traits, generic::platform_kind>;
template class generic::platform<opencl_1_2::traits>;

}  // namespace norvel::quarn
