// What the device tree reads of the device object itself, besides its binding device: the
// object's identifier and its two friendly texts. The runtime's device classes implement it.
#pragma once

#include <cstdint>
#include <string>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

class device_tree_owner : public property_interface {
public:
    virtual std::uint64_t object_id() const = 0;
    // Both "OpenCL M.N device named: " and the device's name (device_friendly_text).
    virtual std::string friendly_summary() const = 0;
    virtual std::string friendly_short_description() const = 0;

protected:
    device_tree_owner() = default;
    device_tree_owner(const device_tree_owner&) = default;
    device_tree_owner& operator=(const device_tree_owner&) = default;
};

}  // namespace norvel::talvo::library
