// Generated from templates/event.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 2.1 event.
#pragma once

#include "opencl/generic/event.h"
#include "opencl/opencl_2_1/version.h"

namespace norvel::quarn::opencl_2_1 {

using commmand_exec_callback_type =
    generic::event_types<traits::index>::commmand_exec_callback_type;

class NORVEL_QUARN_API event final : public generic::event<traits> {
public:
    using generic::event<traits>::event;
};

namespace raw {
inline _qv_cl_event* get_raw_event(const event& object) noexcept {
    return generic::raw::get_raw_handle(object);
}
inline constexpr generic::raw::creator<event> create_event{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_1
