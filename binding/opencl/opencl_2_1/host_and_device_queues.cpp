// Generated from templates/host_and_device_queues.cpp.in by python3 binding/opencl/generate.py.
// The compiled body of the OpenCL 2.1 host and device queues: their class templates are
// instantiated here, once.
#include "opencl/opencl_2_1/host_and_device_queues.h"
#include "opencl/generic/host_and_device_queues_impl.h"
#include "opencl/generic/wrapper_impl.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/device.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_2_1::traits,
                                generic::host_command_queue_kind<opencl_2_1::traits>>;
template class generic::wrapper<opencl_2_1::traits,
                                generic::device_command_queue_kind<opencl_2_1::traits>>;
template class generic::host_command_queue<opencl_2_1::traits>;
template class generic::device_command_queue<opencl_2_1::traits>;

}  // namespace norvel::quarn
