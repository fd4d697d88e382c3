// Generated from templates/event.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.0 event: its class templates are instantiated here,
// once.
#include "opencl/opencl_2_0/event.h"
#include "opencl/generic/event_impl.h"
#include "opencl/generic/wrapper_impl.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/host_and_device_queues.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_0::traits, generic::event_kind<opencl_2_0::traits>>;
template class generic::event<opencl_2_0::traits>;

}  // namespace norvel::quarn
