// The work dispatcher of every OpenCL version, instantiated once over each version's context.
#include "devices/opencl_device_work_dispatcher_impl.h"
#include "opencl/opencl_1_0/command_queue.h"
#include "opencl/opencl_1_0/context.h"
#include "opencl/opencl_1_1/command_queue.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/host_and_device_queues.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/host_and_device_queues.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl/opencl_2_2/host_and_device_queues.h"

namespace norvel::talvo::library {

// Each version the binding lists expands to one explicit instantiation of the dispatcher over that
// version's context class, so the member definitions from the included header are compiled here
// once per version.
#define NORVEL_TALVO_WORK_DISPATCHER(version) \
    template class opencl_device_work_dispatcher<quarn::opencl_##version::context>;
// The macro is undefined right after, so its name stays local to this file.
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TALVO_WORK_DISPATCHER)
#undef NORVEL_TALVO_WORK_DISPATCHER

}  // namespace norvel::talvo::library
