// The per-version dispatchers of capability calls: each looks the command id up in its
// version's command table and runs the entry. Results: QV_SUCCESS, or QV_INVALID_COMMAND_ID for
// an id the table does not hold. An exception from an adapter (a missing entry point) passes
// through.
#pragma once

#include "library_state.h"

#include <cstdint>

namespace qv::detail {

using dispatcher = qv_status (*)(const capability_library& library, const qv_call_handle& handle,
                                 uint64_t command_id, void* block);

qv_status dispatch_opencl_1_0(const capability_library& library, const qv_call_handle& handle,
                              uint64_t command_id, void* block);
qv_status dispatch_opencl_1_1(const capability_library& library, const qv_call_handle& handle,
                              uint64_t command_id, void* block);
qv_status dispatch_opencl_1_2(const capability_library& library, const qv_call_handle& handle,
                              uint64_t command_id, void* block);
qv_status dispatch_opencl_2_0(const capability_library& library, const qv_call_handle& handle,
                              uint64_t command_id, void* block);
qv_status dispatch_opencl_2_1(const capability_library& library, const qv_call_handle& handle,
                              uint64_t command_id, void* block);
qv_status dispatch_opencl_2_2(const capability_library& library, const qv_call_handle& handle,
                              uint64_t command_id, void* block);

}  // namespace qv::detail
