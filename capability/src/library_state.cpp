/*
 * Keeps libqv's single state object, built on the first call to instance(): the member
 * opencl_entry_points loads the ICD, then detect_devices registers every served device.
 * register_device gives devices and platforms numbers that count up from 1, with devices on the
 * same platform sharing one platform number, and records each device's OpenCL handle, version
 * index and platform number in four maps keyed by device or platform number. The query methods
 * only read those maps and report an unknown device as success with nothing found. Once the
 * destructor runs at exit, a shared flag makes instance() throw instead of handing out the
 * destroyed object.
 */
#include "library_state.h"

#include "logger.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace qv::detail {
namespace {

// Set when the state is destroyed at exit: a later call must not reach the destroyed object.
constinit std::atomic<bool> state_shut_down{false};

// A bucket-count hint for each of the four maps; they still grow past ten entries.
constexpr std::size_t initial_map_capacity = 10;

// Every query here clears the caller's error pointer, because no error records are produced.
void clear_error(qv_error_record** error) noexcept {
    if (error != nullptr)
        *error = nullptr;
}

}  // namespace

capability_library& capability_library::instance() {
    // Tested before the local static is reached, because after its destructor has run the static
    // must not be touched again.
    if (state_shut_down.load()) {
        throw std::logic_error("libqv was called after its shutdown at process exit.");
    }
    // A function-local static is built once even under concurrent first calls; if its constructor
    // throws, the next call tries to build it again.
    static capability_library state;
    return state;
}

// entry_points_ is declared first, so the ICD is already loaded when detect_devices runs in the
// body.
capability_library::capability_library()
    : platforms_(initial_map_capacity),
      devices_(initial_map_capacity),
      device_versions_(initial_map_capacity),
      device_platforms_(initial_map_capacity) {
    log_text(log_level::info, "Started initialization of libqv.");
    detect_devices();
    log_text(log_level::info, "Completed initialization of libqv.");
}

capability_library::~capability_library() {
    // Set first, so that any call reaching instance() during or after destruction throws rather
    // than using members that are being destroyed.
    state_shut_down.store(true);
    log_text(log_level::info, "Started shutdown of libqv.");
    log_text(log_level::info, "Completed shutdown of libqv.");
}

// Example: two devices on platform A and then one on B give devices 1, 2, 3 with platform numbers
// 1, 1, 2.
void capability_library::register_device(cl_platform_id platform, cl_device_id device,
                                         int32_t version_index) {
    // A linear search by handle value; this is fine because platforms_ holds only a few entries.
    const auto known =
        std::find_if(platforms_.begin(), platforms_.end(),
                     [platform](const auto& entry) { return entry.second == platform; });
    uint64_t platform_number = 0;
    if (known != platforms_.end()) {
        platform_number = known->first;
    } else {
        platform_number = last_platform_number_ + 1;
        platforms_.emplace(platform_number, platform);
        last_platform_number_ = platform_number;
    }
    const uint64_t device_number = last_device_number_ + 1;
    devices_.emplace(device_number, device);
    device_versions_.emplace(device_number, version_index);
    device_platforms_.emplace(device_number, platform_number);
    last_device_number_ = device_number;
}

qv_status capability_library::get_root_devices(uint64_t capacity, qv_device_number* devices,
                                               uint64_t* count) const noexcept {
    if (devices == nullptr && count == nullptr)
        return QV_SUCCESS;
    try {
        // Collected in the map's iteration order, which need not be ascending.
        std::vector<qv_device_number> numbers;
        numbers.reserve(devices_.size());
        for (const auto& entry : devices_)
            numbers.push_back(entry.first);
        // The full total is reported even when capacity is smaller: with 3 devices and a capacity
        // of 2, count becomes 3 and two numbers are copied.
        if (count != nullptr)
            *count = numbers.size();
        if (devices != nullptr) {
            const std::size_t copied =
                static_cast<std::size_t>(std::min<uint64_t>(capacity, numbers.size()));
            std::copy_n(numbers.begin(), copied, devices);
        }
        return QV_SUCCESS;
    } catch (const std::bad_alloc&) {
        return QV_UNRECOVERABLE_ERROR;
    }
}

qv_status capability_library::get_root_capability_nodes(qv_device_number device, uint64_t capacity,
                                                        qv_node_number* nodes, uint64_t* count,
                                                        qv_error_record** error) const noexcept {
    // Reset first, so every early return below reports zero nodes.
    if (count != nullptr)
        *count = 0;
    clear_error(error);
    const auto platform = device_platforms_.find(device);
    if (platform == device_platforms_.end())
        return QV_SUCCESS;
    if (count != nullptr)
        *count = 1;
    // The root node's number is the device's platform number, so devices on the same platform
    // report the same node.
    if (nodes != nullptr && capacity >= 1)
        nodes[0] = platform->second;
    return QV_SUCCESS;
}

qv_status capability_library::find_capability_nodes(qv_device_number device,
                                                    qv_capability_type type, uint64_t capacity,
                                                    qv_node_number* nodes, uint64_t* count,
                                                    qv_error_record** error) const noexcept {
    if (count != nullptr)
        *count = 0;
    clear_error(error);
    const auto platform = device_platforms_.find(device);
    const auto version = device_versions_.find(device);
    if (platform == device_platforms_.end() || version == device_versions_.end())
        return QV_SUCCESS;
    // A type outside the OpenCL range matches nothing and still succeeds.
    if (type < QV_CAPABILITY_OPENCL_1_0 || type > QV_CAPABILITY_OPENCL_2_2)
        return QV_SUCCESS;
    // A device is found only under the one type equal to its version index plus one; for example,
    // index 2 matches type 3 only.
    if (type != static_cast<uint64_t>(version->second) + 1)
        return QV_SUCCESS;
    if (count != nullptr)
        *count = 1;
    if (nodes != nullptr && capacity >= 1)
        nodes[0] = platform->second;
    return QV_SUCCESS;
}

qv_status capability_library::get_capability_node_info(qv_device_number device, uint64_t param,
                                                       uint64_t size, void* value,
                                                       uint64_t* size_returned,
                                                       qv_error_record** error) const noexcept {
    if (size_returned != nullptr)
        *size_returned = 0;
    clear_error(error);
    // Any other param succeeds with a size_returned of 0.
    if (param != QV_NODE_INFO_CAPABILITY_TYPE)
        return QV_SUCCESS;
    const auto version = device_versions_.find(device);
    if (version == device_versions_.end() || !device_platforms_.contains(device))
        return QV_SUCCESS;
    const uint64_t capability_type = static_cast<uint64_t>(version->second) + 1;
    if (size_returned != nullptr)
        *size_returned = sizeof capability_type;
    // A buffer that is too small gets nothing copied, but size_returned still says 8, so the
    // caller learns the size it needs.
    if (value != nullptr && size >= sizeof capability_type)
        std::memcpy(value, &capability_type, sizeof capability_type);
    return QV_SUCCESS;
}

qv_status capability_library::create_call_handle(qv_device_number device, qv_call_handle** handle,
                                                 qv_error_record** error) const noexcept {
    clear_error(error);
    // Unlike the queries above, a null handle or an unknown device is an error here.
    if (handle == nullptr)
        return QV_UNRECOVERABLE_ERROR;
    const auto opencl_device = devices_.find(device);
    if (opencl_device == devices_.end())
        return QV_UNRECOVERABLE_ERROR;
    // The handle holds the device's OpenCL handle and its number; nothrow new turns allocation
    // failure into the status below.
    auto* created = new (std::nothrow)
        qv_call_handle{reinterpret_cast<_qv_cl_device_id*>(opencl_device->second), device};
    if (created == nullptr)
        return QV_UNRECOVERABLE_ERROR;
    *handle = created;
    return QV_SUCCESS;
}

void capability_library::close_call_handle(qv_call_handle* handle) noexcept {
    // The handle must come from create_call_handle, because it is released with plain delete.
    delete handle;
}

int capability_library::version_of(qv_device_number device) const noexcept {
    const auto version = device_versions_.find(device);
    // -1 marks a device number that detect_devices never registered.
    return version == device_versions_.end() ? -1 : version->second;
}

}  // namespace qv::detail
