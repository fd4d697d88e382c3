// The body of qv_call_capability, over the per-version dispatchers.
#include "call_capability.h"

#include "dispatch.h"

#include <mutex>

namespace qv::detail {

qv_status call_capability(capability_library& library, qv_call_handle* handle, uint64_t command_id,
                          void* block, qv_error_record** error) noexcept {
    if (error != nullptr) {
        *error = nullptr;
    }
    // A missing block would only crash inside an adapter; refuse it before anything runs.
    if (handle == nullptr || block == nullptr) {
        return QV_UNRECOVERABLE_ERROR;
    }
    try {
        const int version = library.version_of(handle->device_number);
        if (version < 0 || version >= opencl_version_count) {
            return QV_UNRECOVERABLE_ERROR;
        }
        const dispatcher dispatch = dispatchers[static_cast<std::size_t>(version)];
        if (version == 0) {
            // Recursive: an OpenCL callback that runs on this thread inside the locked call
            // may itself make capability calls.
            std::lock_guard lock(library.opencl_1_0_lock());
            return dispatch(library, *handle, command_id, block);
        }
        return dispatch(library, *handle, command_id, block);
    } catch (...) {
        return QV_UNRECOVERABLE_ERROR;
    }
}

}  // namespace qv::detail
