// Which OpenCL version each real device and platform presents, by the configuration.
#pragma once

#include "layer_config.h"
#include "real_opencl.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace norvel::opencl_layer {

class device_presentation {
public:
    device_presentation(const layer_config& config, const real_opencl& real);

    // The version a device presents (a sub-device: its root device's), or none.
    std::optional<version_index> of_device(cl_device_id device);
    // The highest version presented among a platform's devices, or none.
    std::optional<version_index> of_platform(cl_platform_id platform);

private:
    struct root_device {
        cl_platform_id platform;
        std::optional<version_index> version;
    };
    // Numbers the real devices the way the configuration counts them, once.
    void enumerate_once();

    const layer_config& config_;
    const real_opencl& real_;
    std::once_flag enumerated_;
    std::map<cl_device_id, root_device> roots_;
};

// The texts a presented device and its platform answer.
std::string device_version_text(version_index version);
std::string opencl_c_version_text(version_index version);
// The -cl-std option a source build gets when it names none.
std::string language_standard_option(version_index version);

}  // namespace norvel::opencl_layer
