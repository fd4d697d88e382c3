// What the device tree reads of the device object itself, besides its binding device: the
// object's identifier. The runtime's device classes implement it.
#pragma once

#include <cstdint>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

class device_tree_owner : public property_interface {
public:
    virtual std::uint64_t object_id() const = 0;

protected:
    device_tree_owner() = default;
    device_tree_owner(const device_tree_owner&) = default;
    device_tree_owner& operator=(const device_tree_owner&) = default;
};

}  // namespace norvel::talvo::library
