// Generated from templates/event_promise.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 2.2 user event's promise.
#pragma once

#include "opencl/generic/event_promise.h"
#include "opencl/opencl_2_2/event.h"
#include "opencl/opencl_2_2/version.h"

namespace norvel::quarn::opencl_2_2 {

class NORVEL_QUARN_API event_promise final : public generic::event_promise<traits> {
public:
    using generic::event_promise<traits>::event_promise;
};

namespace raw {
inline _qv_cl_event* get_raw_event(const event_promise& object) noexcept {
    return generic::raw::get_raw_handle(object);
}
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_2
