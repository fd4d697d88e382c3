// Storage that a device made for one device memory object: the base records what was
// allocated; each OpenCL version's device derives the class that also holds the buffer.
// Owned by one unique pointer at a time, never copied.
#pragma once

#include <cstdint>
#include <memory>

namespace norvel::talvo::library {

class library_device;

class device_memory_allocation {
public:
    device_memory_allocation(std::shared_ptr<library_device> device, std::uint64_t type,
                             std::uint64_t count);
    virtual ~device_memory_allocation();
    device_memory_allocation(const device_memory_allocation&) = delete;
    device_memory_allocation& operator=(const device_memory_allocation&) = delete;

    const std::shared_ptr<library_device>& get_device() const noexcept { return device_; }
    std::uint64_t get_type() const noexcept { return type_; }
    std::uint64_t get_count() const noexcept { return count_; }

private:
    std::shared_ptr<library_device> device_;
    std::uint64_t type_;
    std::uint64_t count_;
};

}  // namespace norvel::talvo::library
