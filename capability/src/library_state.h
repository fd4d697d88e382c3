// The one state object of libqv: the loaded OpenCL functions and the fixed picture of the
// platforms and devices it serves.
#pragma once

#include "entry_points.h"
#include "libqv.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qv::detail {

class capability_library {
public:
    // Builds the state on the first call; a construction that throws leaves nothing behind.
    // Once the state is destroyed at process exit it throws std::logic_error instead.
    static capability_library& instance();

    qv_status get_root_devices(uint64_t capacity, qv_device_number* devices,
                               uint64_t* count) const noexcept;
    qv_status get_root_capability_nodes(qv_device_number device, uint64_t capacity,
                                        qv_node_number* nodes, uint64_t* count,
                                        qv_error_record** error) const noexcept;
    qv_status find_capability_nodes(qv_device_number device, qv_capability_type type,
                                    uint64_t capacity, qv_node_number* nodes, uint64_t* count,
                                    qv_error_record** error) const noexcept;
    qv_status get_capability_node_info(qv_device_number device, uint64_t param, uint64_t size,
                                       void* value, uint64_t* size_returned,
                                       qv_error_record** error) const noexcept;
    qv_status create_call_handle(qv_device_number device, qv_call_handle** handle,
                                 qv_error_record** error) const noexcept;
    static void close_call_handle(qv_call_handle* handle) noexcept;

    const opencl_entry_points& entry_points() const noexcept { return entry_points_; }
    // Version index 0 to 5 of a device, or -1 when the device number is not associated.
    int version_of(qv_device_number device) const noexcept;
    // Serialises every capability call on OpenCL 1.0 devices (calls/call_capability.cpp).
    // Recursive so that an OpenCL callback that runs inside a locked call on the same thread
    // can call back into libqv.
    std::recursive_mutex& opencl_1_0_lock() noexcept { return opencl_1_0_lock_; }

    capability_library(const capability_library&) = delete;
    capability_library& operator=(const capability_library&) = delete;

private:
    capability_library();
    ~capability_library();

    void detect_devices();
    void register_device(cl_platform_id platform, cl_device_id device, int32_t version_index);

    opencl_entry_points entry_points_;
    uint64_t last_platform_number_ = 0;
    uint64_t last_device_number_ = 0;
    std::unordered_map<uint64_t, cl_platform_id> platforms_;
    std::unordered_map<uint64_t, cl_device_id> devices_;
    std::unordered_map<uint64_t, int32_t> device_versions_;
    std::unordered_map<uint64_t, uint64_t> device_platforms_;
    std::recursive_mutex opencl_1_0_lock_;
};

}  // namespace qv::detail
