// Member definitions of the OpenCL 2.x host and device queues. Included only by the source
// file of each 2.x version namespace, which instantiates both classes once.
#pragma once

#include <cstdint>

#include "common/info_shapes.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/host_and_device_queues.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/queue_calls_impl.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// OpenCL's refusal is thrown.
template <typename Traits, typename Queue>
typename Traits::device_command_queue default_device_queue(const Queue& queue) {
    // Both queue classes call this, so a host queue and a device queue read the default on-device
    // queue the same way, as a queue handle wrapped in this version's device_command_queue.
    return queue_info_object<typename Traits::device_command_queue, _qv_cl_command_queue, Traits>(
        queue, cl::queue_device_default);
}

}  // namespace detail

// The count and the list must agree: OpenCL reads num_events entries at wait_list, and expects
// null when the count is zero.
template <typename Traits>
auto host_command_queue<Traits>::enqueue_command(const command<Traits>& work,
                                                 unsigned int num_events,
                                                 _qv_cl_event* const* wait_list) -> event_type {
    return detail::run_command_with_event(*this, work, num_events, wait_list);
}

// Zero and null is the pair OpenCL takes as an empty wait list, so the command waits on no event.
template <typename Traits>
auto host_command_queue<Traits>::enqueue_command(const command<Traits>& work) -> event_type {
    return enqueue_command(work, 0, nullptr);
}

// The trailing nullptr asks OpenCL for no event, so nothing is returned that the caller would have
// to release.
template <typename Traits>
void host_command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work,
                                                               unsigned int num_events,
                                                               _qv_cl_event* const* wait_list) {
    detail::run_command(*this, work, num_events, wait_list, nullptr);
}

// An empty wait list, as in the overload that returns an event.
template <typename Traits>
void host_command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work) {
    enqueue_command_without_event(work, 0, nullptr);
}

// In OpenCL, a marker with an empty wait list completes only after every command enqueued before
// it.
template <typename Traits>
auto host_command_queue<Traits>::enqueue_marker(unsigned int num_events,
                                                _qv_cl_event* const* wait_list) -> event_type {
    return detail::enqueue_after_wait_list<Traits, qv::opencl_function::clEnqueueMarkerWithWaitList,
                                           qv::argument_blocks::clEnqueueMarkerWithWaitList>(
        *this, num_events, wait_list);
}

// A barrier also holds back the commands enqueued after it until its wait list completes, or with
// an empty list until every earlier command completes.
template <typename Traits>
auto host_command_queue<Traits>::barrier(unsigned int num_events, _qv_cl_event* const* wait_list)
    -> event_type {
    return detail::enqueue_after_wait_list<Traits,
                                           qv::opencl_function::clEnqueueBarrierWithWaitList,
                                           qv::argument_blocks::clEnqueueBarrierWithWaitList>(
        *this, num_events, wait_list);
}

// clFlush only issues the queued commands to the device and returns without waiting for them.
template <typename Traits>
void host_command_queue<Traits>::flush() {
    detail::call_on_queue<Traits, qv::opencl_function::clFlush, qv::argument_blocks::clFlush>(
        *this);
}

// clFinish blocks the calling thread until every command in the queue has completed.
template <typename Traits>
void host_command_queue<Traits>::finish() {
    detail::call_on_queue<Traits, qv::opencl_function::clFinish, qv::argument_blocks::clFinish>(
        *this);
}

// The same helper serves device_command_queue::get_context.
template <typename Traits>
typename Traits::context host_command_queue<Traits>::get_context() const {
    return detail::queue_context<Traits>(*this);
}

// The queue's device handle is read with cl::queue_device and wrapped on this queue's call handle.
template <typename Traits>
typename Traits::device host_command_queue<Traits>::get_device() const {
    return detail::queue_info_object<typename Traits::device, _qv_cl_device_id, Traits>(
        *this, cl::queue_device);
}

template <typename Traits>
typename Traits::device_command_queue host_command_queue<Traits>::get_default_device_command_queue()
    const requires present_in<Traits, v2_1, v2_2> {
    return detail::default_device_queue<Traits>(*this);
}

template <typename Traits>
bool host_command_queue<Traits>::profiling_enabled() const {
    return detail::queue_has_property(*this, cl::queue_profiling_enable);
}

template <typename Traits>
bool host_command_queue<Traits>::out_of_order_execution_enabled() const {
    return detail::queue_has_property(*this, cl::queue_out_of_order_exec_mode_enable);
}

template <typename Traits>
typename Traits::context device_command_queue<Traits>::get_context() const {
    return detail::queue_context<Traits>(*this);
}

template <typename Traits>
typename Traits::device_command_queue
device_command_queue<Traits>::get_default_device_command_queue() const requires
    present_in<Traits, v2_1, v2_2> {
    return detail::default_device_queue<Traits>(*this);
}

// The same property test as on the host queue.
template <typename Traits>
bool device_command_queue<Traits>::profiling_enabled() const {
    return detail::queue_has_property(*this, cl::queue_profiling_enable);
}

// In OpenCL this flag marks the device's default on-device queue.
template <typename Traits>
bool device_command_queue<Traits>::is_default() const {
    return detail::queue_has_property(*this, cl::queue_on_device_default);
}

template <typename Traits>
std::uint32_t device_command_queue<Traits>::device_queue_size() const {
    // The size is a plain 32-bit number, so it is read as a scalar and not as a property flag or
    // an object.
    return quarn::internal::get_info_scalar<std::uint32_t>(info_call(*this), cl::queue_size);
}

}  // namespace norvel::quarn::generic
