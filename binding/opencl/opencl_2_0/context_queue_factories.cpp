// Generated from templates/context_queue_factories.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 2.0 context's queue and user-event factories: their
// class template is instantiated here, once.
#include "opencl/generic/context_queue_factories_impl.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/event_promise.h"

namespace norvel::quarn {

template class generic::context_queue_factories<opencl_2_0::traits>;

}  // namespace norvel::quarn
