// Member definitions of the OpenCL 1.x command queue. Included only through definitions.h by
// the source file of each version namespace, which instantiates the class once.
#pragma once

#include <cstdint>

#include "common/checked_call.h"
#include "common/info_shapes.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/command_queue.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

inline constexpr std::uint32_t queue_context_query = 0x1090;     // CL_QUEUE_CONTEXT
inline constexpr std::uint32_t queue_device_query = 0x1091;      // CL_QUEUE_DEVICE
inline constexpr std::uint32_t queue_properties_query = 0x1093;  // CL_QUEUE_PROPERTIES

inline constexpr std::uint64_t out_of_order_property = 0x1;  // ..._OUT_OF_ORDER_EXEC_MODE_ENABLE
inline constexpr std::uint64_t profiling_property = 0x2;     // CL_QUEUE_PROFILING_ENABLE

}  // namespace detail

template <typename Traits>
auto command_queue<Traits>::enqueue_command(const command<Traits>& work, unsigned int num_events,
                                            _qv_cl_event* const* wait_list) -> event_type {
    _qv_cl_event* made = nullptr;
    work.call(raw::get_call_handle(*this), raw::get_raw_handle(*this), num_events, wait_list,
              &made);
    return event_type(raw::get_call_handle(*this), made, typename Traits::take_ownership{});
}

template <typename Traits>
auto command_queue<Traits>::enqueue_command(const command<Traits>& work) -> event_type {
    return enqueue_command(work, 0, nullptr);
}

template <typename Traits>
void command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work,
                                                          unsigned int num_events,
                                                          _qv_cl_event* const* wait_list) {
    work.call(raw::get_call_handle(*this), raw::get_raw_handle(*this), num_events, wait_list,
              nullptr);
}

template <typename Traits>
void command_queue<Traits>::enqueue_command_without_event(const command<Traits>& work) {
    enqueue_command_without_event(work, 0, nullptr);
}

template <typename Traits>
auto command_queue<Traits>::enqueue_marker() -> event_type requires present_in<Traits, v1_0, v1_1> {
    _qv_cl_event* made = nullptr;
    qv::argument_blocks::clEnqueueMarker block{};
    block.command_queue = raw::get_raw_handle(*this);
    block.event = &made;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clEnqueueMarker), block);
    return event_type(raw::get_call_handle(*this), made, typename Traits::take_ownership{});
}

template <typename Traits>
auto command_queue<Traits>::enqueue_marker(unsigned int num_events, _qv_cl_event* const* wait_list)
    -> event_type requires present_in<Traits, v1_2, v1_2> {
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
void command_queue<Traits>::barrier() requires present_in<Traits, v1_0, v1_1> {
    qv::argument_blocks::clEnqueueBarrier block{};
    block.command_queue = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clEnqueueBarrier), block);
}

template <typename Traits>
auto command_queue<Traits>::barrier(unsigned int num_events, _qv_cl_event* const* wait_list)
    -> event_type requires present_in<Traits, v1_2, v1_2> {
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
void command_queue<Traits>::enqueue_wait_for_events(unsigned int num_events,
                                                    _qv_cl_event* const* event_list) requires
    present_in<Traits, v1_0, v1_0> {
    qv::argument_blocks::clEnqueueWaitForEvents block{};
    block.command_queue = raw::get_raw_handle(*this);
    block.num_events = num_events;
    block.event_list = event_list;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clEnqueueWaitForEvents),
                                  block);
}

template <typename Traits>
void command_queue<Traits>::flush() {
    qv::argument_blocks::clFlush block{};
    block.command_queue = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clFlush), block);
}

template <typename Traits>
void command_queue<Traits>::finish() {
    qv::argument_blocks::clFinish block{};
    block.command_queue = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clFinish), block);
}

template <typename Traits>
void command_queue<Traits>::enable_profiling() requires present_in<Traits, v1_0, v1_0> {
    set_property(detail::profiling_property);
}

template <typename Traits>
void command_queue<Traits>::enable_out_of_order_execution() requires
    present_in<Traits, v1_0, v1_0> {
    set_property(detail::out_of_order_property);
}

// The previous properties are not asked for.
template <typename Traits>
void command_queue<Traits>::set_property(std::uint64_t property) requires
    present_in<Traits, v1_0, v1_0> {
    qv::argument_blocks::clSetCommandQueueProperty block{};
    block.command_queue = raw::get_raw_handle(*this);
    block.properties = property;
    block.enable = 1;  // CL_TRUE
    block.old_properties = nullptr;
    quarn::internal::checked_call(
        raw::get_call_handle(*this),
        Traits::command_id(qv::opencl_function::clSetCommandQueueProperty), block);
}

template <typename Traits>
typename Traits::context command_queue<Traits>::get_context() const {
    auto* context = quarn::internal::get_info_scalar<_qv_cl_context*>(info_call(*this),
                                                                      detail::queue_context_query);
    return typename Traits::context(raw::get_call_handle(*this), context,
                                    typename Traits::create_reference{});
}

template <typename Traits>
typename Traits::device command_queue<Traits>::get_device() const {
    auto* device = quarn::internal::get_info_scalar<_qv_cl_device_id*>(info_call(*this),
                                                                       detail::queue_device_query);
    return typename Traits::device(raw::get_call_handle(*this), device,
                                   typename Traits::create_reference{});
}

template <typename Traits>
bool command_queue<Traits>::profiling_enabled() const {
    return (quarn::internal::get_info_scalar<std::uint64_t>(info_call(*this),
                                                            detail::queue_properties_query) &
            detail::profiling_property) != 0;
}

template <typename Traits>
bool command_queue<Traits>::out_of_order_execution_enabled() const {
    return (quarn::internal::get_info_scalar<std::uint64_t>(info_call(*this),
                                                            detail::queue_properties_query) &
            detail::out_of_order_property) != 0;
}

}  // namespace norvel::quarn::generic
