// What the kernel tree reads of the kernel object itself, besides its binding kernel and
// device: its identifier and its two work sizes. The runtime's kernel classes implement it.
#pragma once

#include <array>
#include <cstdint>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

class kernel_tree_owner : public property_interface {
public:
    virtual std::uint64_t object_id() const = 0;
    // The compile-time work-group size, (0, 0, 0) when the kernel names none.
    virtual std::array<std::uint64_t, 3> required_work_group_size() const = 0;
    // The largest global size per dimension (kernel_max_global_size).
    virtual std::array<std::uint64_t, 3> max_global_size() const = 0;

protected:
    kernel_tree_owner() = default;
    kernel_tree_owner(const kernel_tree_owner&) = default;
    kernel_tree_owner& operator=(const kernel_tree_owner&) = default;
};

}  // namespace norvel::talvo::library
