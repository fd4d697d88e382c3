// What device memory asks of its device: storage made and taken back. Every device implements
// it; device memory needs nothing else of the device to allocate and free.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/device_memory_allocation.h"

namespace norvel::talvo::library {

class device_memory_allocator {
public:
    // A read-write buffer of element_size(type) × count bytes in the device's context. An invalid
    // type throws "Unsupported type." before anything is created; a device no longer owned by a
    // shared pointer throws std::bad_weak_ptr.
    virtual std::unique_ptr<device_memory_allocation> memory_allocate_typed(
        std::uint64_t type, std::uint64_t count) = 0;
    // Takes the allocation back; it is released when the call returns.
    virtual void memory_free(std::unique_ptr<device_memory_allocation> allocation) noexcept = 0;

protected:
    device_memory_allocator() = default;
    ~device_memory_allocator() = default;
    device_memory_allocator(const device_memory_allocator&) = default;
    device_memory_allocator& operator=(const device_memory_allocator&) = default;
};

}  // namespace norvel::talvo::library
