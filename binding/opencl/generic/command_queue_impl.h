// Member definitions of the OpenCL 1.x command queue. Included only through definitions.h by
// the source file of each version namespace, which instantiates the class once.
#pragma once

#include <cstdint>

#include "libqv_argument_blocks.h"
#include "opencl/generic/command_queue.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/queue_calls_impl.h"

namespace norvel::quarn::generic {

// Both overloads end in the shared helper, which returns the event OpenCL made as the version's
// event type.
template <typename Traits>
auto command_queue<Traits>::enqueue_command(const command<Traits>& work, unsigned int num_events,
                                            _qv_cl_event* const* wait_list) -> event_type {
    return detail::run_command_with_event(*this, work, num_events, wait_list);
}

template <typename Traits>
auto command_queue<Traits>::enqueue_command(const command<Traits>& work) -> event_type {
    // A count of 0 with a null list means the command waits on no events before it runs.
    return enqueue_command(work, 0, nullptr);
}

template <typename Traits>
void command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work,
                                                          unsigned int num_events,
                                                          _qv_cl_event* const* wait_list) {
    // The null out_event reaches the command's call, which asks OpenCL for no event, so nothing is
    // returned or released afterwards.
    detail::run_command(*this, work, num_events, wait_list, nullptr);
}

template <typename Traits>
void command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work) {
    enqueue_command_without_event(work, 0, nullptr);
}

template <typename Traits>
auto command_queue<Traits>::enqueue_marker() -> event_type requires present_in<Traits, v1_0, v1_1> {
    // made starts null, and OpenCL writes the new marker event through the pointer stored in the
    // block. made_event then turns that raw event into the version's event type.
    _qv_cl_event* made = nullptr;
    qv::argument_blocks::clEnqueueMarker block{};
    block.event = &made;
    detail::call_on_queue<Traits, qv::opencl_function::clEnqueueMarker>(*this, block);
    return detail::made_event<Traits>(*this, made);
}

template <typename Traits>
auto command_queue<Traits>::enqueue_marker(unsigned int num_events, _qv_cl_event* const* wait_list)
    -> event_type requires present_in<Traits, v1_2, v1_2> {
    // In OpenCL 1.2, a marker with an empty wait list waits for every command enqueued before it,
    // not for none.
    return detail::enqueue_after_wait_list<Traits, qv::opencl_function::clEnqueueMarkerWithWaitList,
                                           qv::argument_blocks::clEnqueueMarkerWithWaitList>(
        *this, num_events, wait_list);
}

// clEnqueueBarrier makes no event, so this form returns nothing.
template <typename Traits>
void command_queue<Traits>::barrier() requires present_in<Traits, v1_0, v1_1> {
    detail::call_on_queue<Traits, qv::opencl_function::clEnqueueBarrier,
                          qv::argument_blocks::clEnqueueBarrier>(*this);
}

// Like the 1.2 marker, an empty wait list makes this barrier wait for every earlier command.
// Unlike the older barrier, it also returns an event.
template <typename Traits>
auto command_queue<Traits>::barrier(unsigned int num_events, _qv_cl_event* const* wait_list)
    -> event_type requires present_in<Traits, v1_2, v1_2> {
    return detail::enqueue_after_wait_list<Traits,
                                           qv::opencl_function::clEnqueueBarrierWithWaitList,
                                           qv::argument_blocks::clEnqueueBarrierWithWaitList>(
        *this, num_events, wait_list);
}

template <typename Traits>
void command_queue<Traits>::enqueue_wait_for_events(unsigned int num_events,
                                                    _qv_cl_event* const* event_list) requires
    present_in<Traits, v1_0, v1_0> {
    qv::argument_blocks::clEnqueueWaitForEvents block{};
    block.num_events = num_events;
    block.event_list = event_list;
    detail::call_on_queue<Traits, qv::opencl_function::clEnqueueWaitForEvents>(*this, block);
}

template <typename Traits>
void command_queue<Traits>::flush() {
    // Flush only hands queued commands to the device and does not wait for them. Finish blocks
    // until every enqueued command has completed.
    detail::call_on_queue<Traits, qv::opencl_function::clFlush, qv::argument_blocks::clFlush>(
        *this);
}

template <typename Traits>
void command_queue<Traits>::finish() {
    detail::call_on_queue<Traits, qv::opencl_function::clFinish, qv::argument_blocks::clFinish>(
        *this);
}

// Both enablers only switch a property on; neither method offers a way to switch it back off.
template <typename Traits>
void command_queue<Traits>::enable_profiling() requires present_in<Traits, v1_0, v1_0> {
    set_property(cl::queue_profiling_enable);
}

template <typename Traits>
void command_queue<Traits>::enable_out_of_order_execution() requires
    present_in<Traits, v1_0, v1_0> {
    set_property(cl::queue_out_of_order_exec_mode_enable);
}

// The previous properties are not asked for.
template <typename Traits>
void command_queue<Traits>::set_property(std::uint64_t property) requires
    present_in<Traits, v1_0, v1_0> {
    qv::argument_blocks::clSetCommandQueueProperty block{};
    block.properties = property;
    block.enable = 1;  // CL_TRUE
    block.old_properties = nullptr;
    detail::call_on_queue<Traits, qv::opencl_function::clSetCommandQueueProperty>(*this, block);
}

template <typename Traits>
typename Traits::context command_queue<Traits>::get_context() const {
    return detail::queue_context<Traits>(*this);
}

template <typename Traits>
typename Traits::device command_queue<Traits>::get_device() const {
    // The device is read through the queue-device query, which returns a raw device handle that is
    // turned into the version's device type.
    return detail::queue_info_object<typename Traits::device, _qv_cl_device_id, Traits>(
        *this, cl::queue_device);
}

template <typename Traits>
bool command_queue<Traits>::profiling_enabled() const {
    // The result comes from the queue's current properties, so after a successful enable_profiling
    // on OpenCL 1.0, this reports true.
    return detail::queue_has_property(*this, cl::queue_profiling_enable);
}

template <typename Traits>
bool command_queue<Traits>::out_of_order_execution_enabled() const {
    return detail::queue_has_property(*this, cl::queue_out_of_order_exec_mode_enable);
}

}  // namespace norvel::quarn::generic
