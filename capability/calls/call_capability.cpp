// The body of qv_call_capability: finds the OpenCL version of the handle's device and runs the
// command through that version's dispatcher, serialising calls on OpenCL 1.0 devices.
#include "dispatch.h"
#include "library_state.h"

#include <mutex>

namespace qv::detail {

qv_status capability_library::call_capability(qv_call_handle* handle, uint64_t command_id,
                                              void* block, qv_error_record** error) noexcept {
    if (error != nullptr) {
        *error = nullptr;
    }
    // A missing block would only crash inside an adapter; refuse it before anything runs.
    if (handle == nullptr || block == nullptr) {
        return QV_UNRECOVERABLE_ERROR;
    }
    try {
        const auto version = device_versions_.find(handle->device_number);
        if (version == device_versions_.end() || version->second < 0 ||
            version->second >= opencl_version_count) {
            return QV_UNRECOVERABLE_ERROR;
        }
        const dispatcher dispatch = dispatchers[static_cast<std::size_t>(version->second)];
        if (version->second == 0) {
            // Recursive: an OpenCL callback that runs on this thread inside the locked call
            // may itself make capability calls.
            std::lock_guard lock(opencl_1_0_lock_);
            return dispatch(*this, *handle, command_id, block);
        }
        return dispatch(*this, *handle, command_id, block);
    } catch (...) {
        return QV_UNRECOVERABLE_ERROR;
    }
}

}  // namespace qv::detail
