/*
 * Answers platform and device queries from the configuration's scripted platforms, with no OpenCL
 * call behind them. Handles are made by turning the numbers from the handles helpers into
 * pointers, and are found again by scanning every platform and device and comparing the rebuilt
 * handle. Platform and device lists share one routine that follows the count-and-fill rules of the
 * OpenCL list queries. The device and info functions give none when the handle or the query is not
 * scripted, leaving the answer to the caller.
 */
#include "scripted_opencl.h"

#include "info_answers.h"
#include "opencl_layer_handles.h"

#include <algorithm>

namespace norvel::opencl_layer {
namespace {

namespace handles = norvel::test::opencl_layer_handles;

template <class Handle>
Handle as_handle(std::uint64_t value) {
    // The number goes through uintptr_t so it becomes a pointer of the host's width.
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(value));
}

// Linear scan comparing each platform's rebuilt handle; null for handles the configuration does
// not make.
const scripted_platform* find_platform(const layer_config& config, cl_platform_id platform) {
    for (std::size_t p = 0; p < config.platforms.size(); ++p)
        if (as_handle<cl_platform_id>(handles::platform(p)) == platform)
            return &config.platforms[p];
    return nullptr;
}

// Device handles are numbered by platform position and device position within it.
const scripted_device* find_device(const layer_config& config, cl_device_id device) {
    for (std::size_t p = 0; p < config.platforms.size(); ++p)
        for (std::size_t d = 0; d < config.platforms[p].devices.size(); ++d)
            if (as_handle<cl_device_id>(handles::device(p, d)) == device)
                return &config.platforms[p].devices[d];
    return nullptr;
}

// The list protocol of clGetPlatformIDs and clGetDeviceIDs.
template <class Handle>
cl_int answer_list(std::size_t count, Handle (*handle_of)(std::size_t, std::size_t),
                   std::size_t owner, cl_uint num_entries, Handle* entries, cl_uint* num_ret) {
    // Refused when the caller asks for neither the list nor the count, or passes an array with
    // room for none.
    if ((entries == nullptr && num_ret == nullptr) || (entries != nullptr && num_entries == 0))
        return CL_INVALID_VALUE;
    // At most num_entries handles are written, yet the full count is reported: with 3 devices and
    // num_entries 2, handles 0 and 1 are written and num_ret is 3.
    if (entries != nullptr)
        for (std::size_t i = 0; i < std::min<std::size_t>(count, num_entries); ++i)
            entries[i] = handle_of(owner, i);
    if (num_ret != nullptr)
        *num_ret = static_cast<cl_uint>(count);
    return CL_SUCCESS;
}

}  // namespace

cl_int scripted_platform_ids(const layer_config& config, cl_uint num_entries,
                             cl_platform_id* platforms, cl_uint* num_platforms) {
    // The owner argument is ignored; platforms are numbered by position alone.
    const auto handle_of = [](std::size_t, std::size_t p) {
        return as_handle<cl_platform_id>(handles::platform(p));
    };
    return answer_list<cl_platform_id>(config.platforms.size(), handle_of, 0, num_entries,
                                       platforms, num_platforms);
}

std::optional<cl_int> scripted_device_ids(const layer_config& config, cl_platform_id platform,
                                          cl_device_type, cl_uint num_entries,
                                          cl_device_id* devices, cl_uint* num_devices) {
    const scripted_platform* found = find_platform(config, platform);
    // An unscripted platform gives none so the caller decides; a scripted one always answers here,
    // errors included.
    if (found == nullptr)
        return std::nullopt;
    // A configured error wins over every other answer, then an empty device list gives
    // CL_DEVICE_NOT_FOUND; the device type argument is never consulted.
    if (found->device_ids_error)
        return *found->device_ids_error;
    if (found->devices.empty())
        return CL_DEVICE_NOT_FOUND;
    // The platform's position, recovered from its pointer into config.platforms, numbers its
    // device handles.
    const std::size_t index = static_cast<std::size_t>(found - config.platforms.data());
    const auto handle_of = [](std::size_t p, std::size_t d) {
        return as_handle<cl_device_id>(handles::device(p, d));
    };
    return answer_list<cl_device_id>(found->devices.size(), handle_of, index, num_entries, devices,
                                     num_devices);
}

std::optional<cl_int> scripted_device_info(const layer_config& config, cl_device_id device,
                                           cl_device_info param, std::size_t value_size,
                                           void* value, std::size_t* size_ret) {
    const scripted_device* found = find_device(config, device);
    if (found == nullptr)
        return std::nullopt;
    if (found->info_error)
        return *found->info_error;
    // Explicit answers come first, so a scripted CL_DEVICE_VERSION answer takes precedence over
    // version_bytes.
    if (const auto answer = found->answers.find(param); answer != found->answers.end())
        return answer_bytes(answer->second, value_size, value, size_ret);
    // Only CL_DEVICE_VERSION falls back to version_bytes; any other unscripted query gives none.
    if (param != CL_DEVICE_VERSION)
        return std::nullopt;
    return answer_bytes(found->version_bytes, value_size, value, size_ret);
}

std::optional<cl_int> scripted_platform_info(const layer_config& config, cl_platform_id platform,
                                             cl_platform_info param, std::size_t value_size,
                                             void* value, std::size_t* size_ret) {
    const scripted_platform* found = find_platform(config, platform);
    // For platforms only CL_PLATFORM_VERSION is scripted, and only when version_text is set.
    if (found == nullptr || !found->version_text || param != CL_PLATFORM_VERSION)
        return std::nullopt;
    return answer_text(*found->version_text, value_size, value, size_ret);
}

}  // namespace norvel::opencl_layer
