#include "devices/opencl_device_work_dispatcher_impl.h"

namespace norvel::talvo::library {

template class opencl_device_work_dispatcher<quarn::opencl_1_0::context>;
template class opencl_device_work_dispatcher<quarn::opencl_1_1::context>;
template class opencl_device_work_dispatcher<quarn::opencl_1_2::context>;
template class opencl_device_work_dispatcher<quarn::opencl_2_0::context>;
template class opencl_device_work_dispatcher<quarn::opencl_2_1::context>;
template class opencl_device_work_dispatcher<quarn::opencl_2_2::context>;

}  // namespace norvel::talvo::library
