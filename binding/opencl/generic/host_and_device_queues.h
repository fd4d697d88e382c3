// The two queues of OpenCL 2.x, written once. A host_command_queue takes the place of the 1.x
// command_queue: it runs commands, hands back their events, places markers and barriers,
// flushes, finishes and answers queries. A device_command_queue is a queue that kernels
// enqueue into on the device: the host makes it, asks about it and hands its handle on (as a
// kernel argument, or as the device's default queue), and enqueues nothing into it.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "common/info_functions.h"
#include "opencl/generic/command.h"
#include "opencl/generic/command_queue.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API host_command_queue_kind {
    using handle_type = _qv_cl_command_queue;
    using info = quarn::internal::command_queue_info;
    using counting = typename command_queue_kind<Traits>::counting;
    static constexpr const char* destructor_text =
        "Exception caught in host_command_queue::~host_command_queue().";
};

template <typename Traits>
struct NORVEL_QUARN_API device_command_queue_kind {
    using handle_type = _qv_cl_command_queue;
    using info = quarn::internal::command_queue_info;
    using counting = typename command_queue_kind<Traits>::counting;
    static constexpr const char* destructor_text =
        "Exception caught in device_command_queue::~device_command_queue().";
};

template <typename Traits>
class NORVEL_QUARN_API host_command_queue
    : public wrapper<Traits, host_command_queue_kind<Traits>> {
    static_assert(Traits::index >= v2_0, "OpenCL 1.x has command_queue instead");

public:
    using wrapper<Traits, host_command_queue_kind<Traits>>::wrapper;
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

    event_type enqueue_marker(unsigned int num_events, _qv_cl_event* const* wait_list);
    event_type barrier(unsigned int num_events, _qv_cl_event* const* wait_list);

    void flush();
    void finish();

    // The context, device and default on-device queue with references of their own, on this
    // queue's call handle.
    typename Traits::context get_context() const;
    typename Traits::device get_device() const;
    typename Traits::device_command_queue get_default_device_command_queue() const requires
        present_in<Traits, v2_1, v2_2>;
    // Both read the queue's properties afresh.
    bool profiling_enabled() const;
    bool out_of_order_execution_enabled() const;
};

template <typename Traits>
class NORVEL_QUARN_API device_command_queue
    : public wrapper<Traits, device_command_queue_kind<Traits>> {
    static_assert(Traits::index >= v2_0, "on-device queues come with OpenCL 2.0");

public:
    using wrapper<Traits, device_command_queue_kind<Traits>>::wrapper;

    typename Traits::context get_context() const;
    typename Traits::device_command_queue get_default_device_command_queue() const requires
        present_in<Traits, v2_1, v2_2>;
    // Each reads the queue afresh: its properties, or its size in bytes.
    bool profiling_enabled() const;
    bool is_default() const;
    std::uint32_t device_queue_size() const;
};

}  // namespace norvel::quarn::generic
