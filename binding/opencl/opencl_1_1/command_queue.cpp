// Generated from templates/command_queue.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.1 command queue: its class templates are instantiated
// here, once.
#include "opencl/opencl_1_1/command_queue.h"
#include "opencl/generic/command_queue_impl.h"
#include "opencl/generic/wrapper_impl.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_1/device.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_1_1::traits,
                                generic::command_queue_kind<opencl_1_1::traits>>;
template class generic::command_queue<opencl_1_1::traits>;

}  // namespace norvel::quarn
