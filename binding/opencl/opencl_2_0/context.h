// Generated from templates/context.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 2.0 context and the functions that create one.
#pragma once

#include <vector>

#include "common/export.h"
#include "common/qv_wrapper.h"
#include "opencl/generic/context.h"
#include "opencl/opencl_2_0/device.h"
#include "opencl/opencl_2_0/event_promise.h"
#include "opencl/opencl_2_0/host_and_device_queues.h"
#include "opencl/opencl_2_0/version.h"

namespace norvel::quarn::opencl_2_0 {

using context_property = generic::context_property;
using device_type = generic::device_type;
using context_notify = generic::context_notify;

class NORVEL_QUARN_API context final : public generic::context<traits> {
public:
    using generic::context<traits>::context;
};

// A context on the devices, through the first device's call handle. The devices must not be
// empty; a non-empty property list ends in 0.
NORVEL_QUARN_API context create_context(const std::vector<context_property>& properties,
                                        const std::vector<device>& devices, context_notify notify,
                                        void* user_data);

// A context on the devices of the type, through the call handle given.
NORVEL_QUARN_API context create_context_from_type(const qv::call_handle& call_handle,
                                                  const std::vector<context_property>& properties,
                                                  device_type type, context_notify notify,
                                                  void* user_data);

namespace raw {
inline constexpr generic::raw::raw_id_getter<context> get_raw_context{};
inline constexpr generic::raw::creator<context> create_context{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_0
