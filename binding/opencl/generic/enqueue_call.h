// The part every enqueue command shares: the queue, the wait list and the event slot it is
// handed go into its argument block alike, then the capability call runs and its OpenCL status
// is checked. A command fills only the fields of its own.
#pragma once

#include "common/checked_call.h"
#include "libqv.h"
#include "libqv_opencl_functions.h"

namespace norvel::quarn::generic::detail {

template <typename Traits, qv::opencl_function Function, typename Block>
void enqueue(const qv::call_handle& handle, Block& block, _qv_cl_command_queue* queue,
             unsigned int num_events, _qv_cl_event* const* wait_list, _qv_cl_event** out_event) {
    block.command_queue = queue;
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(handle, Traits::command_id(Function), block);
}

}  // namespace norvel::quarn::generic::detail
