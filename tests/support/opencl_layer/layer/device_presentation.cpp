/*
 * Decides which OpenCL version each real device presents. On first use it numbers the real devices
 * across all platforms in the loader's order and gives each one its configured version: the
 * version set for its index, otherwise the one set for all devices. Device queries walk up from
 * sub-devices to their root device. Platform queries take the highest version among the platform's
 * devices. The free functions turn a version index into the version strings and into a default
 * -cl-std option.
 */
#include "device_presentation.h"

#include <vector>

namespace norvel::opencl_layer {
namespace {

// Indexed by version_index, so index 2 is "1.2" and index 4 is "2.1".
constexpr const char* version_names[] = {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"};

}  // namespace

device_presentation::device_presentation(const layer_config& config, const real_opencl& real)
    : config_(config), real_(real) {}

void device_presentation::enumerate_once() {
    // If the platform query fails, the lambda still returns normally, so call_once marks it done
    // and roots_ stays empty for good. Concurrent first callers wait until the map is complete,
    // which is why later reads need no lock.
    std::call_once(enumerated_, [this] {
        const auto get_platforms = real_.get<function_id::clGetPlatformIDs>();
        const auto get_devices = real_.get<function_id::clGetDeviceIDs>();
        cl_uint platform_count = 0;
        if (get_platforms(0, nullptr, &platform_count) != CL_SUCCESS)
            return;
        std::vector<cl_platform_id> platforms(platform_count);
        if (platform_count == 0 ||
            get_platforms(platform_count, platforms.data(), nullptr) != CL_SUCCESS)
            return;
        std::size_t index = 0;
        for (cl_platform_id platform : platforms) {
            cl_uint device_count = 0;
            // A platform whose devices cannot be listed is skipped without advancing index, so the
            // devices after it take the next numbers.
            if (get_devices(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &device_count) != CL_SUCCESS)
                continue;
            std::vector<cl_device_id> devices(device_count);
            if (device_count == 0 || get_devices(platform, CL_DEVICE_TYPE_ALL, device_count,
                                                 devices.data(), nullptr) != CL_SUCCESS)
                continue;
            for (cl_device_id device : devices) {
                const auto chosen = config_.presented_by_device.find(index++);
                // The version may stay empty when neither a per-device setting nor a setting for
                // all devices exists; such a device then presents nothing.
                roots_[device] = {platform, chosen != config_.presented_by_device.end()
                                                ? std::optional(chosen->second)
                                                : config_.presented_to_all};
            }
        }
    });
}

std::optional<version_index> device_presentation::of_device(cl_device_id device) {
    if (!config_.presents_anything() || device == nullptr)
        return std::nullopt;
    enumerate_once();
    const auto get_info = real_.get<function_id::clGetDeviceInfo>();
    // Sub-devices are not enumerated: walk up to the root device.
    for (int depth = 0; depth < 16 && device != nullptr; ++depth) {
        const auto found = roots_.find(device);
        if (found != roots_.end())
            return found->second.version;
        cl_device_id parent = nullptr;
        if (get_info(device, CL_DEVICE_PARENT_DEVICE, sizeof parent, &parent, nullptr) !=
            CL_SUCCESS)
            break;
        device = parent;
    }
    return std::nullopt;
}

std::optional<version_index> device_presentation::of_platform(cl_platform_id platform) {
    if (!config_.presents_anything())
        return std::nullopt;
    enumerate_once();
    std::optional<version_index> highest;
    for (const auto& [device, root] : roots_)
        if (root.platform == platform && root.version && (!highest || *root.version > *highest))
            highest = root.version;
    return highest;
}

std::string device_version_text(version_index version) {
    return std::string("OpenCL ") + version_names[version] + " PoCL";
}

std::string opencl_c_version_text(version_index version) {
    if (version >= first_2x_version)
        return "OpenCL C 2.0 PoCL";
    // Below the 2.x versions, only index 2 maps to 1.2; indices 0 and 1 both answer OpenCL C 1.1.
    return version == 2 ? "OpenCL C 1.2 PoCL" : "OpenCL C 1.1 PoCL";
}

std::string language_standard_option(version_index version) {
    // PoCL refuses CL1.0, and OpenCL C 1.0 programs are OpenCL C 1.1 programs.
    if (version >= first_2x_version)
        return "-cl-std=CL2.0";
    return version == 2 ? "-cl-std=CL1.2" : "-cl-std=CL1.1";
}

}  // namespace norvel::opencl_layer
