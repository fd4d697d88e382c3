// The command queue of OpenCL 1.0, 1.1 and 1.2, written once. It runs commands, hands back
// their events, places markers and barriers, flushes and finishes, and answers four queries.
// The wrapper keeps nothing about enqueued work: events own their OpenCL events, and finish is
// the way to wait for everything.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "common/info_functions.h"
#include "opencl/generic/command.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API command_queue_kind {
    using handle_type = _qv_cl_command_queue;
    using info = quarn::internal::command_queue_info;
    using counting =
        reference_counted<Traits::index,
                          quarn::internal::function_binding<
                              qv::opencl_function::clRetainCommandQueue,
                              &qv::argument_blocks::clRetainCommandQueue::command_queue>,
                          quarn::internal::function_binding<
                              qv::opencl_function::clReleaseCommandQueue,
                              &qv::argument_blocks::clReleaseCommandQueue::command_queue>,
                          quarn::internal::command_queue_info, cl::queue_reference_count>;
    static constexpr const char* destructor_text =
        "Exception caught in command_queue::~command_queue().";
};

template <typename Traits>
class NORVEL_QUARN_API command_queue : public wrapper<Traits, command_queue_kind<Traits>> {
    static_assert(Traits::index <= v1_2, "OpenCL 2.x has host and device queues instead");

public:
    using wrapper<Traits, command_queue_kind<Traits>>::wrapper;
    using event_type = typename Traits::event;

    // Runs the command after the events of the wait list (count, then list, both passed on
    // unchanged) and adopts the event OpenCL made for it.
    event_type enqueue_command(const command<Traits>& work, unsigned int num_events,
                               _qv_cl_event* const* wait_list);
    event_type enqueue_command(const command<Traits>& work);
    // The same, asking OpenCL for no event.
    void enqueue_command_without_event(const command<Traits>& work, unsigned int num_events,
                                       _qv_cl_event* const* wait_list);
    void enqueue_command_without_event(const command<Traits>& work);

    event_type enqueue_marker() requires present_in<Traits, v1_0, v1_1>;
    event_type enqueue_marker(unsigned int num_events, _qv_cl_event* const* wait_list) requires
        present_in<Traits, v1_2, v1_2>;
    void barrier() requires present_in<Traits, v1_0, v1_1>;
    event_type barrier(unsigned int num_events,
                       _qv_cl_event* const* wait_list) requires present_in<Traits, v1_2, v1_2>;
    // Later commands wait for these events.
    void enqueue_wait_for_events(unsigned int num_events, _qv_cl_event* const* event_list) requires
        present_in<Traits, v1_0, v1_0>;

    void flush();
    void finish();

    // OpenCL 1.0 alone changes the settings of a queue after creation, and only towards on.
    void enable_profiling() requires present_in<Traits, v1_0, v1_0>;
    void enable_out_of_order_execution() requires present_in<Traits, v1_0, v1_0>;

    // The context and device with references of their own, on this queue's call handle.
    typename Traits::context get_context() const;
    typename Traits::device get_device() const;
    // Both read the queue's properties afresh.
    bool profiling_enabled() const;
    bool out_of_order_execution_enabled() const;

private:
    void set_property(std::uint64_t property) requires present_in<Traits, v1_0, v1_0>;
};

}  // namespace norvel::quarn::generic
