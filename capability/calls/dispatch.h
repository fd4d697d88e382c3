// The per-version dispatchers of capability calls: each looks the command id up in its
// version's command table and runs the entry. Results: QV_SUCCESS, or QV_INVALID_COMMAND_ID for
// an id the table does not hold. An exception from an adapter (a missing entry point) passes
// through.
#pragma once

#include "library_state.h"

#include <array>
#include <cstdint>

namespace qv::detail {

using dispatcher = qv_status (*)(const capability_library& library, const qv_call_handle& handle,
                                 uint64_t command_id, void* block);

extern const dispatcher dispatch_opencl_1_0;
extern const dispatcher dispatch_opencl_1_1;
extern const dispatcher dispatch_opencl_1_2;
extern const dispatcher dispatch_opencl_2_0;
extern const dispatcher dispatch_opencl_2_1;
extern const dispatcher dispatch_opencl_2_2;

// By version index: 0 for OpenCL 1.0 to 5 for OpenCL 2.2.
extern const std::array<dispatcher, opencl_version_count> dispatchers;

}  // namespace qv::detail
