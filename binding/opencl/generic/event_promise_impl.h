// Member definitions of the user-event promise. Included only through definitions.h by the
// source file of each version namespace, which instantiates the class once.
#pragma once

#include <cstdint>
#include <utility>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/event_promise.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

template <typename Traits>
event_promise<Traits>::event_promise(const qv::call_handle& call_handle, _qv_cl_event* raw,
                                     typename Traits::take_ownership tag)
    : base(call_handle, raw, tag) {}

template <typename Traits>
event_promise<Traits>::event_promise(event_promise&& other) noexcept
    : base(std::move(other)), status_set_(std::exchange(other.status_set_, false)) {}

template <typename Traits>
event_promise<Traits>& event_promise<Traits>::operator=(event_promise&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    break_unset_promise();
    base::operator=(std::move(other));
    status_set_ = std::exchange(other.status_set_, false);
    return *this;
}

template <typename Traits>
event_promise<Traits>::~event_promise() {
    break_unset_promise();
}

template <typename Traits>
void event_promise<Traits>::set_status_success() {
    set_status(cl::complete);
}

template <typename Traits>
void event_promise<Traits>::set_status_failure(common::error_code code) {
    set_status(static_cast<std::int32_t>(code));
}

template <typename Traits>
typename Traits::event event_promise<Traits>::get_event() const {
    return typename Traits::event(raw::get_call_handle(*this), raw::get_raw_handle(*this),
                                  typename Traits::create_reference{});
}

template <typename Traits>
void event_promise<Traits>::set_status(std::int32_t status) {
    qv::argument_blocks::clSetUserEventStatus block{};
    block.event = raw::get_raw_handle(*this);
    block.execution_status = status;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clSetUserEventStatus),
                                  block);
    status_set_ = true;
}

// Commands waiting on a user event that nobody can complete any more would wait for ever.
// Any failure here (the status was set some other way, libqv refused) changes nothing of that
// and is dropped.
template <typename Traits>
void event_promise<Traits>::break_unset_promise() noexcept {
    if (status_set_ || raw::get_raw_handle(*this) == nullptr) {
        return;
    }
    try {
        set_status(static_cast<std::int32_t>(abandoned_promise_status));
    } catch (...) {
        status_set_ = true;
    }
}

}  // namespace norvel::quarn::generic
