// Generated from templates/program.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.0 program and the context's program factories: their
// class templates are instantiated here, once.
#include "opencl/opencl_2_0/program.h"
#include "opencl/generic/program_factories_impl.h"
#include "opencl/generic/program_impl.h"
#include "opencl/generic/wrapper_impl.h"
#include "opencl/opencl_2_0/context.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_0::traits, generic::program_kind<opencl_2_0::traits>>;
template class generic::program<opencl_2_0::traits>;
template class generic::program_factories<opencl_2_0::traits>;

}  // namespace norvel::quarn
