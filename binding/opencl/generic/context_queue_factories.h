// The context's factories of command queues (OpenCL 1.x) and user events (1.1 on), written
// once: a base of the context class (context.h). Everything they make carries the context's
// call handle.
#pragma once

#include "common/export.h"
#include "opencl/generic/queue_classes.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

template <typename Traits>
class NORVEL_QUARN_API context_queue_factories {
public:
    // A queue on the device; the device gives only its raw handle.
    typename command_queue_of<Traits>::type create_command_queue(
        const typename Traits::device& device, bool out_of_order,
        bool profiling) const requires present_in<Traits, v1_0, v1_2>;

    typename event_promise_of<Traits>::type create_user_event() const requires
        present_in<Traits, v1_1, v2_2>;

private:
    const typename Traits::context& self() const noexcept {
        return static_cast<const typename Traits::context&>(*this);
    }
};

}  // namespace norvel::quarn::generic
