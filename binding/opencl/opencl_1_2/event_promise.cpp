// Generated from templates/event_promise.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.2 user event's promise: its class templates are
// instantiated here, once.
#include "opencl/opencl_1_2/event_promise.h"
#include "opencl/generic/event_promise_impl.h"
#include "opencl/generic/wrapper_impl.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_1_2::traits,
                                generic::event_promise_kind<opencl_1_2::traits>>;
template class generic::event_promise<opencl_1_2::traits>;

}  // namespace norvel::quarn
