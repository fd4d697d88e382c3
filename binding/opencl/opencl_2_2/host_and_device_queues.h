// Generated from templates/host_and_device_queues.h.in by python3 binding/opencl/generate.py.
// The OpenCL 2.2 host and device command queues.
#pragma once

#include "opencl/generic/host_and_device_queues.h"
#include "opencl/opencl_2_2/command.h"
#include "opencl/opencl_2_2/event.h"
#include "opencl/opencl_2_2/version.h"

namespace norvel::quarn::opencl_2_2 {

// The class is final and only inherits the generic constructors, so all behaviour comes from the
// generic host queue bound to the OpenCL 2.2 traits.
class NORVEL_QUARN_API host_command_queue final : public generic::host_command_queue<traits> {
public:
    using generic::host_command_queue<traits>::host_command_queue;
};

// Like the host queue, this class adds nothing beyond the generic device queue for 2.2.
class NORVEL_QUARN_API device_command_queue final : public generic::device_command_queue<traits> {
public:
    using generic::device_command_queue<traits>::device_command_queue;
};

namespace raw {
// There are two overloads, one for each queue class, and both return the same raw queue handle
// type. The argument's class decides which one is called.
inline _qv_cl_command_queue* get_raw_command_queue(const host_command_queue& queue) noexcept {
    return generic::raw::get_raw_handle(queue);
}
inline _qv_cl_command_queue* get_raw_command_queue(const device_command_queue& queue) noexcept {
    return generic::raw::get_raw_handle(queue);
}
// There is one creator for each queue class, so each kind of queue is built through its own
// object.
inline constexpr generic::raw::creator<host_command_queue> create_host_command_queue{};
inline constexpr generic::raw::creator<device_command_queue> create_device_command_queue{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_2
