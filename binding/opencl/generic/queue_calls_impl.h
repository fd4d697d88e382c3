// What the OpenCL 1.x command queue and the 2.x host and device queues do alike: their info
// queries, running a command, and the calls on the whole queue (markers, barriers, flush,
// finish). Included only by the two queue families' definitions.
#pragma once

#include <cstdint>

#include "common/checked_call.h"
#include "common/info_shapes.h"
#include "opencl/generic/command.h"
#include "opencl/generic/enqueue_call.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic::detail {

template <typename Queue>
bool queue_has_property(const Queue& queue, std::uint64_t property) {
    return (quarn::internal::get_info_scalar<std::uint64_t>(info_call(queue),
                                                            cl::queue_properties) &
            property) != 0;
}

// An object the queue names (its context, its device, a default device queue), with a reference
// of its own; a null answer goes to the retain as it is.
template <typename Object, typename Handle, typename Traits, typename Queue>
Object queue_info_object(const Queue& queue, std::uint32_t query) {
    auto* handle = quarn::internal::get_info_scalar<Handle*>(info_call(queue), query);
    return Object(raw::get_call_handle(queue), handle, typename Traits::create_reference{});
}

template <typename Traits, typename Queue>
typename Traits::context queue_context(const Queue& queue) {
    return queue_info_object<typename Traits::context, _qv_cl_context, Traits>(queue,
                                                                               cl::queue_context);
}

// Runs a command on the queue; a null out_event asks OpenCL for no event.
template <typename Traits, typename Queue>
void run_command(const Queue& queue, const command<Traits>& work, unsigned int num_events,
                 _qv_cl_event* const* wait_list, _qv_cl_event** out_event) {
    work.call(raw::get_call_handle(queue), raw::get_raw_handle(queue), num_events, wait_list,
              out_event);
}

// The event OpenCL made for the queue, owned by the wrapper from here on.
template <typename Traits, typename Queue>
typename Traits::event made_event(const Queue& queue, _qv_cl_event* made) {
    return typename Traits::event(raw::get_call_handle(queue), made,
                                  typename Traits::take_ownership{});
}

template <typename Traits, typename Queue>
typename Traits::event run_command_with_event(const Queue& queue, const command<Traits>& work,
                                              unsigned int num_events,
                                              _qv_cl_event* const* wait_list) {
    _qv_cl_event* made = nullptr;
    run_command(queue, work, num_events, wait_list, &made);
    return made_event<Traits>(queue, made);
}

// A call that names only the queue among its arguments, or the queue first.
template <typename Traits, qv::opencl_function Function, typename Queue, typename Block>
void call_on_queue(const Queue& queue, Block& block) {
    block.command_queue = raw::get_raw_handle(queue);
    quarn::internal::checked_call(raw::get_call_handle(queue), Traits::command_id(Function), block);
}

template <typename Traits, qv::opencl_function Function, typename Block, typename Queue>
void call_on_queue(const Queue& queue) {
    Block block{};
    call_on_queue<Traits, Function>(queue, block);
}

// A marker or a barrier after a wait list, with the event that stands for it.
template <typename Traits, qv::opencl_function Function, typename Block, typename Queue>
typename Traits::event enqueue_after_wait_list(const Queue& queue, unsigned int num_events,
                                               _qv_cl_event* const* wait_list) {
    _qv_cl_event* made = nullptr;
    Block block{};
    enqueue<Traits, Function>(raw::get_call_handle(queue), block, raw::get_raw_handle(queue),
                              num_events, wait_list, &made);
    return made_event<Traits>(queue, made);
}

}  // namespace norvel::quarn::generic::detail
