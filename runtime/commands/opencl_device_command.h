// The base of every OpenCL command of one OpenCL version (copies, fills, kernel launches):
// execute enqueues it on the device's host queue and hands back its event. Written once over
// the binding's traits.
#pragma once

#include "commands/device_command.h"
#include "devices/host_queue.h"

namespace norvel::talvo::library::device_ir {

template <typename Traits>
class opencl_device_command : public device_command {
public:
    using traits = Traits;
    using queue_type = typename host_queue<Traits>::type;
    using event_type = typename Traits::event;

    // Enqueues the command after the events of the wait list, marks it submitted and returns
    // its event. A failure up to the enqueue leaves the command unsubmitted.
    virtual event_type execute(queue_type& queue, unsigned int event_count,
                               _qv_cl_event* const* wait_list) = 0;

protected:
    using device_command::device_command;

    // Enqueues the binding's command; this one counts as submitted once OpenCL took it.
    template <typename Command>
    event_type submit(queue_type& queue, const Command& command, unsigned int event_count,
                      _qv_cl_event* const* wait_list) {
        auto event = queue.enqueue_command(command, event_count, wait_list);
        this->set_submitted();
        return event;
    }
};

}  // namespace norvel::talvo::library::device_ir
