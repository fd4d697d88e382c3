// The runtime's abstract device: what programs, kernels, device memory and operations point at.
// Always owned through shared pointers; each OpenCL version's device class implements it.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/device_memory_allocation.h"
#include "objects/unique_identifier.h"
#include "properties/property_interface.h"

namespace norvel::talvo::library {

class library_device : public property_interface,
                       public std::enable_shared_from_this<library_device> {
public:
    library_device() = default;
    ~library_device() override = default;
    library_device(const library_device&) = delete;
    library_device& operator=(const library_device&) = delete;

    std::uint64_t object_id() const noexcept { return id_.value(); }

    // A read-write buffer of element_size(type) × count bytes in the device's context. An invalid
    // type throws "Unsupported type." before anything is created; a device no longer owned by a
    // shared pointer throws std::bad_weak_ptr.
    virtual std::unique_ptr<device_memory_allocation> memory_allocate_typed(
        std::uint64_t type, std::uint64_t count) = 0;
    // Takes the allocation back; it is released when the call returns.
    virtual void memory_free(std::unique_ptr<device_memory_allocation> allocation) noexcept = 0;

private:
    unique_identifier id_;
};

}  // namespace norvel::talvo::library
