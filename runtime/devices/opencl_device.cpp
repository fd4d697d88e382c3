// The device classes of every OpenCL version, instantiated once with everything they do: the
// one place besides discovery that includes each version's classes.
#include "devices/opencl_device.h"

#include "devices/opencl_device_ir_impl.h"
#include "devices/opencl_device_lifecycle_impl.h"
#include "opencl/opencl_1_0/command_queue.h"
#include "opencl/opencl_1_0/kernel.h"
#include "opencl/opencl_1_0/memory_factories.h"
#include "opencl/opencl_1_0/program.h"
#include "opencl/opencl_1_0/version_functions.h"
#include "opencl/opencl_1_1/command_queue.h"
#include "opencl/opencl_1_1/kernel.h"
#include "opencl/opencl_1_1/memory_factories.h"
#include "opencl/opencl_1_1/program.h"
#include "opencl/opencl_1_1/version_functions.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/kernel.h"
#include "opencl/opencl_1_2/memory_factories.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl/opencl_1_2/version_functions.h"
#include "opencl/opencl_2_0/host_and_device_queues.h"
#include "opencl/opencl_2_0/kernel.h"
#include "opencl/opencl_2_0/memory_factories.h"
#include "opencl/opencl_2_0/program.h"
#include "opencl/opencl_2_0/version_functions.h"
#include "opencl/opencl_2_1/host_and_device_queues.h"
#include "opencl/opencl_2_1/kernel.h"
#include "opencl/opencl_2_1/memory_factories.h"
#include "opencl/opencl_2_1/program.h"
#include "opencl/opencl_2_1/version_functions.h"
#include "opencl/opencl_2_2/host_and_device_queues.h"
#include "opencl/opencl_2_2/kernel.h"
#include "opencl/opencl_2_2/memory_factories.h"
#include "opencl/opencl_2_2/program.h"
#include "opencl/opencl_2_2/version_functions.h"

namespace norvel::talvo::library {

// Explicit instantiation definitions that match the extern template declarations in
// opencl_device.h. Every member of opencl_version_device is compiled here once per version,
// including those defined in the two impl headers, and other files link against these copies. The
// version headers above must come first, because those member definitions need the version's
// classes complete.
#define NORVEL_TALVO_OPENCL_DEVICE(version) \
    template class opencl_version_device<quarn::opencl_##version::traits>;
// The version list applies the macro once per OpenCL version. opencl_device.h undefines its own
// macro of the same name, so this definition does not clash with it, and the undef below frees the
// name again.
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TALVO_OPENCL_DEVICE)
#undef NORVEL_TALVO_OPENCL_DEVICE

}  // namespace norvel::talvo::library
