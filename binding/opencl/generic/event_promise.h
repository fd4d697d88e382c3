// The owner of one user event (OpenCL 1.1 on), written once: the host decides when the event
// is done and whether it failed. Move-only, so one object alone can set the status.
#pragma once

#include "common/error_code.h"
#include "common/export.h"
#include "opencl/generic/event.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API event_promise_kind {
    using handle_type = _qv_cl_event;
    using info = quarn::internal::event_info;
    using counting = event_counting<Traits>;
    static constexpr const char* destructor_text =
        "Exception caught in event_promise::~event_promise().";
};

// The status a promise given up without one leaves behind: its waiters fail instead of
// waiting for ever.
inline constexpr common::error_code abandoned_promise_status =
    common::error_code::exec_status_error_for_events_in_wait_list;

template <typename Traits>
class NORVEL_QUARN_API event_promise : public wrapper<Traits, event_promise_kind<Traits>> {
    using base = wrapper<Traits, event_promise_kind<Traits>>;

public:
    event_promise(const qv::call_handle& call_handle, _qv_cl_event* raw,
                  typename Traits::take_ownership);
    event_promise(const event_promise&) = delete;
    event_promise& operator=(const event_promise&) = delete;
    event_promise(event_promise&& other) noexcept;
    // A promise overwritten without a status is broken first, as in the destructor.
    event_promise& operator=(event_promise&& other) noexcept;
    // Sets abandoned_promise_status when no status was set, then gives the reference back.
    ~event_promise();

    void set_status_success();
    // A negative OpenCL error code fails the commands that wait on the event.
    void set_status_failure(common::error_code code);

    // A new event with its own reference; it has no command queue.
    typename Traits::event get_event() const;

private:
    void set_status(std::int32_t status);
    void break_unset_promise() noexcept;

    bool status_set_ = false;
};

}  // namespace norvel::quarn::generic
