// The one-time detection: which OpenCL devices libqv serves, and at which version.
#include "library_state.h"
#include "logger.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace qv::detail {
namespace {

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

// The highest version index the installation supports, after logging its support lines; no
// value (and its own line) when it supports none.
std::optional<int> installation_level(const opencl_entry_points& cl) {
    bool any_version_supported = false;
    for (int index = 0; index < opencl_version_count; ++index) {
        any_version_supported = any_version_supported || cl.supports_opencl_version(index);
    }
    if (!any_version_supported) {
        log_text(log_level::info,
                 "OpenCL was detected, but either libqv does not support the detected version, or "
                 "symbols are "
                 "missing from the ICD.");
        return std::nullopt;
    }
    // The 1.0 line stands for any supported installation, and every one serves 1.0 devices.
    log_text(log_level::info, versions[0].icd_support);
    int level = 0;
    for (int index = 1; index < opencl_version_count; ++index) {
        if (!cl.supports_opencl_version(index))
            continue;
        log_text(log_level::info, versions[static_cast<std::size_t>(index)].icd_support);
        level = index;
    }
    return level;
}

// The version index named by bytes 7 to 9 of a version text, or -1.
int version_index_of(std::string_view number) {
    for (int index = 0; index < opencl_version_count; ++index) {
        if (versions[static_cast<std::size_t>(index)].number == number)
            return index;
    }
    return -1;
}

// The version at which libqv serves the device, after logging why or why not; no value for a
// device that is skipped.
std::optional<int> served_version(const opencl_entry_points& cl, cl_device_id device,
                                  int installation) {
    std::size_t size = 0;
    cl_int status = cl.clGetDeviceInfo()(device, CL_DEVICE_VERSION, 0, nullptr, &size);
    if (status == CL_SUCCESS && size > version_text_capacity) {
        log_text(
            log_level::warn,
            "Skipping a detected OpenCL device because its OpenCL version string is too long.");
        return std::nullopt;
    }
    std::vector<char> text(size);
    if (status == CL_SUCCESS && size != 0) {
        status = cl.clGetDeviceInfo()(device, CL_DEVICE_VERSION, size, text.data(), nullptr);
    }
    if (status != CL_SUCCESS) {
        log_code(log_level::warn,
                 "Skipping a detected OpenCL device because clGetDeviceInfo returned the error {}.",
                 status);
        return std::nullopt;
    }
    if (size < version_text_minimum) {
        log_text(log_level::warn,
                 "Skipping a detected OpenCL device because of a short-read of the OpenCL version "
                 "string.");
        return std::nullopt;
    }
    const std::string_view version_text(text.data(), size);
    if (!version_text.starts_with(version_prefix)) {
        log_text(log_level::warn,
                 "Skipping a detected OpenCL device because the version string was not formatted "
                 "properly.");
        return std::nullopt;
    }
    const int version_index = version_index_of(version_text.substr(version_prefix.size(), 3));
    if (version_index < 0) {
        log_text(log_level::warn, "Detected a device with an unknown OpenCL version.");
        return std::nullopt;
    }
    const version_lines& lines = versions[static_cast<std::size_t>(version_index)];
    log_text(log_level::info, lines.device);
    if (version_index > installation) {
        log_text(log_level::warn,
                 "The ICD version installed is too low for the device that was detected.  Update "
                 "your version of "
                 "the ICD.");
        return std::nullopt;
    }
    log_text(log_level::info, lines.association);
    return version_index;
}

}  // namespace

void capability_library::detect_devices() {
    const opencl_entry_points& cl = entry_points_;
    if (!cl.is_opencl_loaded()) {
        log_text(log_level::info, "OpenCL is not available to libqv.");
        return;
    }
    const std::optional<int> installation = installation_level(cl);
    if (!installation)
        return;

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
            status = cl.clGetDeviceIDs()(platform, CL_DEVICE_TYPE_ALL, device_count, devices.data(),
                                         nullptr);
        }
        // A platform without devices (an ICD installed for absent hardware) contributes none;
        // the later platforms still count.
        if (status == CL_DEVICE_NOT_FOUND)
            continue;
        if (status != CL_SUCCESS) {
            // Any other failure ends the whole detection; devices of earlier platforms stay.
            log_code(log_level::error, "clGetDeviceIDs failed with error code {}, aborting.",
                     status);
            return;
        }
        for (cl_device_id device : devices) {
            if (const std::optional<int> version = served_version(cl, device, *installation)) {
                register_device(platform, device, *version);
            }
        }
    }
}

}  // namespace qv::detail
