// Generated from templates/queue_factories_2x.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 2.0 context's host and device queue factories: their
// class template is instantiated here, once.
#include "opencl/opencl_2_0/queue_factories_2x.h"
#include "opencl/generic/queue_factories_2x_impl.h"

namespace norvel::quarn {

template class generic::queue_factories_2x<opencl_2_0::traits>;

}  // namespace norvel::quarn
