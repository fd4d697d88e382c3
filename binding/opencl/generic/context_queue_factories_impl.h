// Member definitions of the context's queue and user-event factories. Included only through
// definitions.h by the source file of each version namespace.
#pragma once

#include <cstdint>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/context_queue_factories.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

// The queue is created from the raw handles of the context and the device. The two flags are ORed
// into the property bits: both false gives 0, and both true sets the out-of-order and profiling
// bits together. The new queue carries the context's call handle, not the device's, and adopts the
// reference OpenCL returned.
template <typename Traits>
typename command_queue_of<Traits>::type context_queue_factories<Traits>::create_command_queue(
    const typename Traits::device& device, bool out_of_order,
    bool profiling) const requires present_in<Traits, v1_0, v1_2> {
    const auto& context = self();
    qv::argument_blocks::clCreateCommandQueue block{};
    block.context = raw::get_raw_handle(context);
    block.device = raw::get_raw_handle(device);
    block.properties = (out_of_order ? cl::queue_out_of_order_exec_mode_enable : 0) |
                       (profiling ? cl::queue_profiling_enable : 0);
    quarn::internal::checked_call(raw::get_call_handle(context),
                                  Traits::command_id(qv::opencl_function::clCreateCommandQueue),
                                  block);
    return typename Traits::command_queue(raw::get_call_handle(context), block.result,
                                          typename Traits::take_ownership{});
}

// A single call with the context's raw handle. The result is adopted with take_ownership into an
// event promise on the context's call handle, so no extra reference is added.
template <typename Traits>
typename event_promise_of<Traits>::type context_queue_factories<Traits>::create_user_event()
    const requires present_in<Traits, v1_1, v2_2> {
    const auto& context = self();
    qv::argument_blocks::clCreateUserEvent block{};
    block.context = raw::get_raw_handle(context);
    quarn::internal::checked_call(raw::get_call_handle(context),
                                  Traits::command_id(qv::opencl_function::clCreateUserEvent),
                                  block);
    return typename Traits::event_promise(raw::get_call_handle(context), block.result,
                                          typename Traits::take_ownership{});
}

}  // namespace norvel::quarn::generic
