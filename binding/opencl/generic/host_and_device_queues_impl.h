// Member definitions of the OpenCL 2.x host and device queues. Included only by the source
// file of each 2.x version namespace, which instantiates both classes once.
#pragma once

#include <cstdint>

#include "common/checked_call.h"
#include "common/info_shapes.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/host_and_device_queues.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

inline constexpr std::uint32_t queue_2x_context_query = 0x1090;     // CL_QUEUE_CONTEXT
inline constexpr std::uint32_t queue_2x_device_query = 0x1091;      // CL_QUEUE_DEVICE
inline constexpr std::uint32_t queue_2x_properties_query = 0x1093;  // CL_QUEUE_PROPERTIES
inline constexpr std::uint32_t queue_2x_size_query = 0x1094;        // CL_QUEUE_SIZE
inline constexpr std::uint32_t queue_2x_default_query = 0x1095;     // CL_QUEUE_DEVICE_DEFAULT

inline constexpr std::uint64_t queue_out_of_order = 0x1;       // ..._OUT_OF_ORDER_EXEC_MODE_ENABLE
inline constexpr std::uint64_t queue_profiling = 0x2;          // CL_QUEUE_PROFILING_ENABLE
inline constexpr std::uint64_t queue_on_device_default = 0x8;  // CL_QUEUE_ON_DEVICE_DEFAULT

// What both queues answer alike, through the queue's own call handle.
template <typename Queue>
bool queue_has_property(const Queue& queue, std::uint64_t property) {
    return (quarn::internal::get_info_scalar<std::uint64_t>(info_call(queue),
                                                            queue_2x_properties_query) &
            property) != 0;
}

template <typename Traits, typename Queue>
typename Traits::context queue_context(const Queue& queue) {
    auto* context =
        quarn::internal::get_info_scalar<_qv_cl_context*>(info_call(queue), queue_2x_context_query);
    return typename Traits::context(raw::get_call_handle(queue), context,
                                    typename Traits::create_reference{});
}

// A null answer goes to the retain as it is, and OpenCL's refusal is thrown.
template <typename Traits, typename Queue>
typename Traits::device_command_queue default_device_queue(const Queue& queue) {
    auto* default_queue = quarn::internal::get_info_scalar<_qv_cl_command_queue*>(
        info_call(queue), queue_2x_default_query);
    return typename Traits::device_command_queue(raw::get_call_handle(queue), default_queue,
                                                 typename Traits::create_reference{});
}

// Runs a command on the queue; a null out_event asks OpenCL for no event.
template <typename Traits, typename Queue>
void run_command(const Queue& queue, const command<Traits>& work, unsigned int num_events,
                 _qv_cl_event* const* wait_list, _qv_cl_event** out_event) {
    work.call(raw::get_call_handle(queue), raw::get_raw_handle(queue), num_events, wait_list,
              out_event);
}

}  // namespace detail

template <typename Traits>
auto host_command_queue<Traits>::enqueue_command(const command<Traits>& work,
                                                 unsigned int num_events,
                                                 _qv_cl_event* const* wait_list) -> event_type {
    _qv_cl_event* made = nullptr;
    detail::run_command(*this, work, num_events, wait_list, &made);
    return event_type(raw::get_call_handle(*this), made, typename Traits::take_ownership{});
}

template <typename Traits>
auto host_command_queue<Traits>::enqueue_command(const command<Traits>& work) -> event_type {
    return enqueue_command(work, 0, nullptr);
}

template <typename Traits>
void host_command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work,
                                                               unsigned int num_events,
                                                               _qv_cl_event* const* wait_list) {
    detail::run_command(*this, work, num_events, wait_list, nullptr);
}

template <typename Traits>
void host_command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work) {
    enqueue_command_without_event(work, 0, nullptr);
}

template <typename Traits>
auto host_command_queue<Traits>::enqueue_marker(unsigned int num_events,
                                                _qv_cl_event* const* wait_list) -> event_type {
    _qv_cl_event* made = nullptr;
    qv::argument_blocks::clEnqueueMarkerWithWaitList block{};
    block.command_queue = raw::get_raw_handle(*this);
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = &made;
    quarn::internal::checked_call(
        raw::get_call_handle(*this),
        Traits::command_id(qv::opencl_function::clEnqueueMarkerWithWaitList), block);
    return event_type(raw::get_call_handle(*this), made, typename Traits::take_ownership{});
}

template <typename Traits>
auto host_command_queue<Traits>::barrier(unsigned int num_events, _qv_cl_event* const* wait_list)
    -> event_type {
    _qv_cl_event* made = nullptr;
    qv::argument_blocks::clEnqueueBarrierWithWaitList block{};
    block.command_queue = raw::get_raw_handle(*this);
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = &made;
    quarn::internal::checked_call(
        raw::get_call_handle(*this),
        Traits::command_id(qv::opencl_function::clEnqueueBarrierWithWaitList), block);
    return event_type(raw::get_call_handle(*this), made, typename Traits::take_ownership{});
}

template <typename Traits>
void host_command_queue<Traits>::flush() {
    qv::argument_blocks::clFlush block{};
    block.command_queue = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clFlush), block);
}

template <typename Traits>
void host_command_queue<Traits>::finish() {
    qv::argument_blocks::clFinish block{};
    block.command_queue = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clFinish), block);
}

template <typename Traits>
typename Traits::context host_command_queue<Traits>::get_context() const {
    return detail::queue_context<Traits>(*this);
}

template <typename Traits>
typename Traits::device host_command_queue<Traits>::get_device() const {
    auto* device = quarn::internal::get_info_scalar<_qv_cl_device_id*>(
        info_call(*this), detail::queue_2x_device_query);
    return typename Traits::device(raw::get_call_handle(*this), device,
                                   typename Traits::create_reference{});
}

template <typename Traits>
typename Traits::device_command_queue host_command_queue<Traits>::get_default_device_command_queue()
    const requires present_in<Traits, v2_1, v2_2> {
    return detail::default_device_queue<Traits>(*this);
}

template <typename Traits>
bool host_command_queue<Traits>::profiling_enabled() const {
    return detail::queue_has_property(*this, detail::queue_profiling);
}

template <typename Traits>
bool host_command_queue<Traits>::out_of_order_execution_enabled() const {
    return detail::queue_has_property(*this, detail::queue_out_of_order);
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

template <typename Traits>
bool device_command_queue<Traits>::profiling_enabled() const {
    return detail::queue_has_property(*this, detail::queue_profiling);
}

template <typename Traits>
bool device_command_queue<Traits>::is_default() const {
    return detail::queue_has_property(*this, detail::queue_on_device_default);
}

template <typename Traits>
std::uint32_t device_command_queue<Traits>::device_queue_size() const {
    return quarn::internal::get_info_scalar<std::uint32_t>(info_call(*this),
                                                           detail::queue_2x_size_query);
}

}  // namespace norvel::quarn::generic
