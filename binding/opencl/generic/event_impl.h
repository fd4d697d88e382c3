// Member definitions of the event class. Included only through definitions.h by the source
// file of each version namespace, which instantiates the class once.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "common/check_error.h"
#include "common/checked_call.h"
#include "common/info_shapes.h"
#include "common/raw_info_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/event.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// Builds an info call for the event-info family from the event's call handle and raw handle, then
// reads one scalar of type Value for the query.
template <typename Value, typename Traits>
Value event_info_value(const event<Traits>& object, std::uint32_t query) {
    return quarn::internal::get_info_scalar<Value>(
        quarn::internal::raw_info_call<Traits::index, quarn::internal::event_info>(
            raw::get_call_handle(object), raw::get_raw_handle(object)),
        query);
}

// Works like event_info_value but goes through the profiling-info family, and every answer is read
// as an unsigned 64-bit value.
template <typename Traits>
std::uint64_t event_profile(const event<Traits>& object, std::uint32_t query) {
    return quarn::internal::get_info_scalar<std::uint64_t>(
        quarn::internal::raw_info_call<Traits::index, quarn::internal::event_profiling_info>(
            raw::get_call_handle(object), raw::get_raw_handle(object)),
        query);
}

}  // namespace detail

// Non-negative statuses pass through unchanged, while any negative error code collapses to -1; for
// example, -5 becomes -1.
template <typename Traits>
std::int32_t event<Traits>::execution_status() const {
    const auto status =
        detail::event_info_value<std::int32_t>(*this, cl::event_command_execution_status);
    return status < 0 ? -1 : status;
}

// Only a negative status goes to check_error, so a command that is queued, submitted, running or
// complete returns without raising anything.
template <typename Traits>
void event<Traits>::check() const {
    const auto status =
        detail::event_info_value<std::int32_t>(*this, cl::event_command_execution_status);
    if (status < 0) {
        quarn::internal::check_error(status);
    }
}

// A negative status is cast straight to an error code, and every non-negative status maps to 0,
// which stands for success.
template <typename Traits>
common::error_code event<Traits>::error_code() const {
    const auto status =
        detail::event_info_value<std::int32_t>(*this, cl::event_command_execution_status);
    return static_cast<common::error_code>(status < 0 ? status : 0);
}

// The value comes back as OpenCL's raw 32-bit code, with no mapping to an enum.
template <typename Traits>
std::uint32_t event<Traits>::get_command_type() const {
    return detail::event_info_value<std::uint32_t>(*this, cl::event_command_type);
}

// The null check is compiled only for versions from 1.1 on, the ones in which user events exist.
template <typename Traits>
typename command_queue_of<Traits>::type event<Traits>::get_command_queue() const {
    auto* queue = detail::event_info_value<_qv_cl_command_queue*>(*this, cl::event_command_queue);
    if constexpr (Traits::index >= v1_1) {
        if (queue == nullptr) {
            throw std::logic_error(
                "Obtained a NULL command-queue. You must check that there is an associated "
                "command-queue before you call event::get_command_queue()");
        }
    }
    // create_reference gives the queue a reference of its own, so the event keeps its reference
    // too. The queue is built on the event's call handle.
    return typename command_queue_of<Traits>::type(raw::get_call_handle(*this), queue,
                                                   typename Traits::create_reference{});
}

// Asks the same query as get_command_queue but only compares the answer with null, so no queue is
// wrapped and no reference is taken.
template <typename Traits>
bool event<Traits>::has_associated_command_queue() const requires present_in<Traits, v1_1, v2_2> {
    return detail::event_info_value<_qv_cl_command_queue*>(*this, cl::event_command_queue) !=
           nullptr;
}

// The context id is wrapped on the event's call handle with a reference of its own. No null check
// is made.
template <typename Traits>
typename Traits::context event<Traits>::get_context() const requires
    present_in<Traits, v1_1, v2_2> {
    auto* context = detail::event_info_value<_qv_cl_context*>(*this, cl::event_context);
    return typename Traits::context(raw::get_call_handle(*this), context,
                                    typename Traits::create_reference{});
}

// Each profiling getter is a single query in the profiling family; only the query constant differs
// between them.
template <typename Traits>
std::uint64_t event<Traits>::profile_command_queued() const {
    return detail::event_profile(*this, cl::profiling_command_queued);
}

template <typename Traits>
std::uint64_t event<Traits>::profile_command_submit() const {
    return detail::event_profile(*this, cl::profiling_command_submit);
}

template <typename Traits>
std::uint64_t event<Traits>::profile_command_start() const {
    return detail::event_profile(*this, cl::profiling_command_start);
}

template <typename Traits>
std::uint64_t event<Traits>::profile_command_end() const {
    return detail::event_profile(*this, cl::profiling_command_end);
}

// The complete timestamp is queried only from OpenCL 2.0 on, as its requires-clause limits it.
template <typename Traits>
std::uint64_t event<Traits>::profile_command_complete() const requires
    present_in<Traits, v2_0, v2_2> {
    return detail::event_profile(*this, cl::profiling_command_complete);
}

// The callback type is cast back to OpenCL's 32-bit value. Registration is a single call, and
// checked_call raises if OpenCL refuses it. The wrapper keeps no copy of user_data, so whatever it
// points to must stay valid until the callback has run.
template <typename Traits>
void event<Traits>::set_callback(callback_type type, notify_function function,
                                 void* user_data) requires present_in<Traits, v1_1, v2_2> {
    qv::argument_blocks::clSetEventCallback block{};
    block.event = raw::get_raw_handle(*this);
    block.command_exec_callback_type = static_cast<std::int32_t>(type);
    block.pfn_notify = function;
    block.user_data = user_data;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clSetEventCallback),
                                  block);
}

}  // namespace norvel::quarn::generic
