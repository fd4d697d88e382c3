// Generated from templates/memory_factories.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 1.0 memory and sampler factories: their class template
// is instantiated here, once.
#include "opencl/opencl_1_0/memory_factories.h"
#include "opencl/generic/memory_factories_impl.h"

namespace norvel::quarn {

template class generic::memory_factories<opencl_1_0::traits>;

}  // namespace norvel::quarn
