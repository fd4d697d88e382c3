// Generated from templates/sampler.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.0 sampler: its class templates are instantiated here,
// once.
#include "opencl/opencl_2_0/sampler.h"
#include "opencl/generic/sampler_impl.h"
#include "opencl/generic/wrapper_impl.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_0::traits, generic::sampler_kind<opencl_2_0::traits>>;
template class generic::sampler<opencl_2_0::traits>;

}  // namespace norvel::quarn
