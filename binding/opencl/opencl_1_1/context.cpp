// Generated from templates/context.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.1 context: its class templates are instantiated here,
// once.
#include "opencl/opencl_1_1/context.h"
#include "opencl/generic/context_impl.h"
#include "opencl/generic/wrapper_impl.h"

namespace norvel::quarn {

template class generic::wrapper<opencl_1_1::traits, generic::context_kind<opencl_1_1::traits>>;
template class generic::context<opencl_1_1::traits>;

namespace opencl_1_1 {

context create_context(const std::vector<context_property>& properties,
                       const std::vector<device>& devices, context_notify notify, void* user_data) {
    return generic::create_context<traits>(properties, devices, notify, user_data);
}

context create_context_from_type(const qv::call_handle& call_handle,
                                 const std::vector<context_property>& properties, device_type type,
                                 context_notify notify, void* user_data) {
    return generic::create_context_from_type<traits>(call_handle, properties, type, notify,
                                                     user_data);
}

}  // namespace opencl_1_1
}  // namespace norvel::quarn
