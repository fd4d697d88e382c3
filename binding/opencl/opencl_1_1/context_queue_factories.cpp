// Generated from templates/context_queue_factories.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 1.1 context's queue and user-event factories: their
// class template is instantiated here, once.
#include "opencl/generic/context_queue_factories_impl.h"
#include "opencl/opencl_1_1/command_queue.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_1/event_promise.h"

namespace norvel::quarn {

template class generic::context_queue_factories<opencl_1_1::traits>;

}  // namespace norvel::quarn
