// The device classes of the six OpenCL versions, instantiated once with everything they do.
#include "devices/opencl_device.h"

#include "devices/opencl_device_ir_impl.h"
#include "devices/opencl_device_lifecycle_impl.h"

namespace norvel::talvo::library {

template class opencl_version_device<quarn::opencl_1_0::traits>;
template class opencl_version_device<quarn::opencl_1_1::traits>;
template class opencl_version_device<quarn::opencl_1_2::traits>;
template class opencl_version_device<quarn::opencl_2_0::traits>;
template class opencl_version_device<quarn::opencl_2_1::traits>;
template class opencl_version_device<quarn::opencl_2_2::traits>;

}  // namespace norvel::talvo::library
