// Generated from templates/memory_factories.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 2.1 memory and sampler factories: their class template
// is instantiated here, once.
#include "opencl/opencl_2_1/memory_factories.h"
#include "opencl/generic/memory_factories_impl.h"

namespace norvel::quarn {

template class generic::memory_factories<opencl_2_1::traits>;

}  // namespace norvel::quarn
