// The body of qv_call_capability: finds the OpenCL version of the handle's device and runs the
// command through that version's dispatcher, serialising calls on OpenCL 1.0 devices.
#pragma once

#include "libqv.h"
#include "library_state.h"

#include <cstdint>

namespace qv::detail {

// Runs one capability call; never throws. A missing handle or block, or a handle whose device
// libqv does not serve, gives QV_UNRECOVERABLE_ERROR before anything runs.
qv_status call_capability(capability_library& library, qv_call_handle* handle, uint64_t command_id,
                          void* block, qv_error_record** error) noexcept;

}  // namespace qv::detail
