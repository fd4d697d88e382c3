#include "library_state.h"

#include "logger.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace qv::detail {
namespace {

// Set when the state is destroyed at exit: a later call must not reach the destroyed object.
constinit std::atomic<bool> state_shut_down{false};

constexpr std::size_t initial_map_capacity = 10;

// A version text is "OpenCL " followed by major.minor and optional vendor words. Longer texts
// than this are not trusted and not allocated.
constexpr std::size_t version_text_capacity = 1024;
constexpr std::size_t version_text_minimum = 10;
constexpr std::string_view version_prefix = "OpenCL ";

// Per version index: the major.minor text, and the lines that name the version.
struct version_lines {
    std::string_view number;
    const char* icd_support;
    const char* device;
    const char* association;
};

constexpr std::array<version_lines, opencl_version_count> versions{{
    {"1.0", "OpenCL ICD version 1.0 support detected", "Detected a device that supports OpenCL 1.0",
     "Associated an OpenCL 1.0 device with libqv."},
    {"1.1", "OpenCL ICD version 1.1 support detected", "Detected a device that supports OpenCL 1.1",
     "Associated an OpenCL 1.1 device with libqv."},
    {"1.2", "OpenCL ICD version 1.2 support detected", "Detected a device that supports OpenCL 1.2",
     "Associated an OpenCL 1.2 device with libqv."},
    {"2.0", "OpenCL ICD version 2.0 support detected", "Detected a device that supports OpenCL 2.0",
     "Associated an OpenCL 2.0 device with libqv."},
    {"2.1", "OpenCL ICD version 2.1 support detected", "Detected a device that supports OpenCL 2.1",
     "Associated an OpenCL 2.1 device with libqv."},
    {"2.2", "OpenCL ICD version 2.2 support detected", "Detected a device that supports OpenCL 2.2",
     "Associated an OpenCL 2.2 device with libqv."},
}};

// The version index named by bytes 7 to 9 of a version text, or -1.
int version_index_of(std::string_view number) {
    for (int index = 0; index < opencl_version_count; ++index) {
        if (versions[static_cast<std::size_t>(index)].number == number) return index;
    }
    return -1;
}

void clear_error(qv_error_record** error) noexcept {
    if (error != nullptr) *error = nullptr;
}

}  // namespace

capability_library& capability_library::instance() {
    if (state_shut_down.load()) {
        throw std::logic_error("libqv was called after its shutdown at process exit.");
    }
    static capability_library state;
    return state;
}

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
    state_shut_down.store(true);
    log_text(log_level::info, "Started shutdown of libqv.");
    log_text(log_level::info, "Completed shutdown of libqv.");
}

void capability_library::detect_devices() {
    const opencl_entry_points& cl = entry_points_;
    if (!cl.is_opencl_loaded()) {
        log_text(log_level::info, "OpenCL is not available to libqv.");
        return;
    }
    bool any_version_supported = false;
    for (int index = 0; index < opencl_version_count; ++index) {
        any_version_supported = any_version_supported || cl.supports_opencl_version(index);
    }
    if (!any_version_supported) {
        log_text(log_level::info,
                 "OpenCL was detected, but either libqv does not support the detected version, or symbols are "
                 "missing from the ICD.");
        return;
    }
    // The 1.0 line stands for any supported installation; the 1.0 set itself is not required.
    log_text(log_level::info, versions[0].icd_support);
    int installation_level = 0;
    for (int index = 1; index < opencl_version_count; ++index) {
        if (!cl.supports_opencl_version(index)) continue;
        log_text(log_level::info, versions[static_cast<std::size_t>(index)].icd_support);
        installation_level = index;
    }

    cl_uint platform_count = 0;
    cl_int status = cl.clGetPlatformIDs()(0, nullptr, &platform_count);
    std::vector<cl_platform_id> platforms;
    if (status == CL_SUCCESS && platform_count != 0) {
        platforms.resize(platform_count);
        status = cl.clGetPlatformIDs()(platform_count, platforms.data(), nullptr);
    }
    if (status != CL_SUCCESS) {
        log_code(log_level::error, "clGetPlatformIDs failed with error code {}, aborting.", status);
        return;
    }

    for (cl_platform_id platform : platforms) {
        cl_uint device_count = 0;
        status = cl.clGetDeviceIDs()(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &device_count);
        std::vector<cl_device_id> devices;
        if (status == CL_SUCCESS && device_count != 0) {
            devices.resize(device_count);
            status = cl.clGetDeviceIDs()(platform, CL_DEVICE_TYPE_ALL, device_count, devices.data(), nullptr);
        }
        if (status != CL_SUCCESS) {
            // Any failure ends the whole detection, CL_DEVICE_NOT_FOUND included.
            log_code(log_level::error, "clGetDeviceIDs failed with error code {}, aborting.", status);
            return;
        }
        for (cl_device_id device : devices) {
            std::size_t size = 0;
            status = cl.clGetDeviceInfo()(device, CL_DEVICE_VERSION, 0, nullptr, &size);
            if (status == CL_SUCCESS && size > version_text_capacity) {
                log_text(log_level::warn,
                         "Skipping a detected OpenCL device because its OpenCL version string is too long.");
                continue;
            }
            std::vector<char> text(size);
            if (status == CL_SUCCESS && size != 0) {
                status = cl.clGetDeviceInfo()(device, CL_DEVICE_VERSION, size, text.data(), nullptr);
            }
            if (status != CL_SUCCESS) {
                log_code(log_level::warn, "Skipping a detected OpenCL device because clGetDeviceInfo returned the error {}.",
                         status);
                continue;
            }
            if (size < version_text_minimum) {
                log_text(log_level::warn,
                         "Skipping a detected OpenCL device because of a short-read of the OpenCL version string.");
                continue;
            }
            const std::string_view version_text(text.data(), size);
            if (!version_text.starts_with(version_prefix)) {
                log_text(log_level::warn,
                         "Skipping a detected OpenCL device because the version string was not formatted properly.");
                continue;
            }
            const int version_index = version_index_of(version_text.substr(version_prefix.size(), 3));
            if (version_index < 0) {
                log_text(log_level::warn, "Detected a device with an unknown OpenCL version.");
                continue;
            }
            const version_lines& lines = versions[static_cast<std::size_t>(version_index)];
            log_text(log_level::info, lines.device);
            if (version_index > installation_level) {
                log_text(log_level::warn,
                         "The ICD version installed is too low for the device that was detected.  Update your version "
                         "of the ICD.");
                continue;
            }
            log_text(log_level::info, lines.association);
            register_device(platform, device, version_index);
        }
    }
}

void capability_library::register_device(cl_platform_id platform, cl_device_id device, int32_t version_index) {
    const auto known = std::find_if(platforms_.begin(), platforms_.end(),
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
    if (devices == nullptr && count == nullptr) return QV_SUCCESS;
    try {
        std::vector<qv_device_number> numbers;
        numbers.reserve(devices_.size());
        for (const auto& entry : devices_) numbers.push_back(entry.first);
        if (count != nullptr) *count = numbers.size();
        if (devices != nullptr) {
            const std::size_t copied = static_cast<std::size_t>(std::min<uint64_t>(capacity, numbers.size()));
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
    if (count != nullptr) *count = 0;
    clear_error(error);
    const auto platform = device_platforms_.find(device);
    if (platform == device_platforms_.end()) return QV_SUCCESS;
    if (count != nullptr) *count = 1;
    if (nodes != nullptr && capacity >= 1) nodes[0] = platform->second;
    return QV_SUCCESS;
}

qv_status capability_library::find_capability_nodes(qv_device_number device, qv_capability_type type,
                                                    uint64_t capacity, qv_node_number* nodes, uint64_t* count,
                                                    qv_error_record** error) const noexcept {
    if (count != nullptr) *count = 0;
    clear_error(error);
    const auto platform = device_platforms_.find(device);
    const auto version = device_versions_.find(device);
    if (platform == device_platforms_.end() || version == device_versions_.end()) return QV_SUCCESS;
    if (type < QV_CAPABILITY_OPENCL_1_0 || type > QV_CAPABILITY_OPENCL_2_2) return QV_SUCCESS;
    if (type != static_cast<uint64_t>(version->second) + 1) return QV_SUCCESS;
    if (count != nullptr) *count = 1;
    if (nodes != nullptr && capacity >= 1) nodes[0] = platform->second;
    return QV_SUCCESS;
}

qv_status capability_library::get_capability_node_info(qv_device_number device, uint64_t param, uint64_t size,
                                                       void* value, uint64_t* size_returned,
                                                       qv_error_record** error) const noexcept {
    if (size_returned != nullptr) *size_returned = 0;
    clear_error(error);
    if (param != QV_NODE_INFO_CAPABILITY_TYPE) return QV_SUCCESS;
    const auto version = device_versions_.find(device);
    if (version == device_versions_.end() || !device_platforms_.contains(device)) return QV_SUCCESS;
    const uint64_t capability_type = static_cast<uint64_t>(version->second) + 1;
    if (size_returned != nullptr) *size_returned = sizeof capability_type;
    if (value != nullptr && size >= sizeof capability_type) std::memcpy(value, &capability_type, sizeof capability_type);
    return QV_SUCCESS;
}

qv_status capability_library::create_call_handle(qv_device_number device, qv_call_handle** handle,
                                                 qv_error_record** error) const noexcept {
    clear_error(error);
    if (handle == nullptr) return QV_UNRECOVERABLE_ERROR;
    const auto opencl_device = devices_.find(device);
    if (opencl_device == devices_.end()) return QV_UNRECOVERABLE_ERROR;
    auto* created = new (std::nothrow)
        qv_call_handle{reinterpret_cast<_qv_cl_device_id*>(opencl_device->second), device};
    if (created == nullptr) return QV_UNRECOVERABLE_ERROR;
    *handle = created;
    return QV_SUCCESS;
}

void capability_library::close_call_handle(qv_call_handle* handle) noexcept {
    delete handle;
}

int capability_library::version_of(qv_device_number device) const noexcept {
    const auto version = device_versions_.find(device);
    return version == device_versions_.end() ? -1 : version->second;
}

}  // namespace qv::detail
