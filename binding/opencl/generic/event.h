// The event class of every version, written once: one OpenCL event with the call handle of
// its device. It answers questions about its command without waiting; waiting belongs to
// queues (finish) and contexts (wait_for_events).
#pragma once

#include <cstdint>

#include "common/error_code.h"
#include "common/export.h"
#include "common/info_functions.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/queue_classes.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
using event_counting = reference_counted<
    Traits::index,
    quarn::internal::function_binding<qv::opencl_function::clRetainEvent,
                                      &qv::argument_blocks::clRetainEvent::event>,
    quarn::internal::function_binding<qv::opencl_function::clReleaseEvent,
                                      &qv::argument_blocks::clReleaseEvent::event>,
    quarn::internal::event_info, cl::event_reference_count>;

template <typename Traits>
struct NORVEL_QUARN_API event_kind {
    using handle_type = _qv_cl_event;
    using info = quarn::internal::event_info;
    using counting = event_counting<Traits>;
    static constexpr const char* destructor_text = "Exception caught in event::~event().";
};

// The statuses at which OpenCL calls an event callback, as OpenCL's values; a type of its own
// in each version.
template <int Index>
struct event_types {
    enum class commmand_exec_callback_type : std::int32_t {
        complete = cl::complete,
        running = cl::running,
        submitted = cl::submitted,
    };
};

template <typename Traits>
class NORVEL_QUARN_API event : public wrapper<Traits, event_kind<Traits>> {
public:
    using wrapper<Traits, event_kind<Traits>>::wrapper;
    using callback_type = typename event_types<Traits::index>::commmand_exec_callback_type;
    using notify_function = void (*)(_qv_cl_event*, int, void*);

    // Each of the three reads the status afresh. A command that ended abnormally reports -1
    // here; its error comes from error_code() and check().
    std::int32_t execution_status() const;
    // Raises the error that ended the command; returns while it is queued, running or done.
    void check() const;
    // The error that ended the command, or success.
    common::error_code error_code() const;

    // OpenCL's cl_command_type value.
    std::uint32_t get_command_type() const;

    // The queue of the command (a host queue in 2.x), with a reference of its own. From 1.1 on
    // an event without a queue (a user event) is refused; ask has_associated_command_queue
    // first.
    typename command_queue_of<Traits>::type get_command_queue() const;
    bool has_associated_command_queue() const requires present_in<Traits, v1_1, v2_2>;

    typename Traits::context get_context() const requires present_in<Traits, v1_1, v2_2>;

    // The device clock in nanoseconds; profiling_info_not_available unless the queue
    // profiles and the command got that far.
    std::uint64_t profile_command_queued() const;
    std::uint64_t profile_command_submit() const;
    std::uint64_t profile_command_start() const;
    std::uint64_t profile_command_end() const;
    std::uint64_t profile_command_complete() const requires present_in<Traits, v2_0, v2_2>;

    // OpenCL runs the function on a thread of its own; function and user data pass unchanged.
    void set_callback(callback_type type, notify_function function,
                      void* user_data) requires present_in<Traits, v1_1, v2_2>;
};

}  // namespace norvel::quarn::generic
