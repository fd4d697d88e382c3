// The base of every enqueue operation of a version: a value built from wrappers and plain
// values, which a queue runs by handing it the queue, the wait list and the place for the new
// event. Each version names it `command`.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "common/qv_wrapper.h"
#include "libqv.h"

namespace norvel::quarn::generic {

template <typename Traits>
class NORVEL_QUARN_API command {
public:
    virtual ~command() = default;

    // Enqueues one OpenCL command on the queue through the queue's call handle. A null
    // out_event asks OpenCL for no event. May be called any number of times.
    virtual void call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                      unsigned int num_events, _qv_cl_event* const* wait_list,
                      _qv_cl_event** out_event) const = 0;

protected:
    command() = default;
    command(const command&) = default;
    command(command&&) noexcept = default;
    command& operator=(const command&) = default;
    command& operator=(command&&) noexcept = default;
};

}  // namespace norvel::quarn::generic
