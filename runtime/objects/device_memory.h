// The contents of a library memory object placed on one device: which device, which type and
// how many elements, and the device's storage once obtained. Set up on the submitting thread,
// allocated and freed by the device's worker; the graph orders the steps, so no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "objects/device_memory_allocation.h"
#include "objects/device_memory_allocator.h"
#include "objects/unique_identifier.h"

namespace norvel::talvo::library {

class library_device;

class device_memory {
public:
    // An empty device throws std::logic_error. Any device class converts: the device is kept
    // as itself and asked for storage as the allocator it is.
    template <typename Device>
    explicit device_memory(std::shared_ptr<Device> device) : device_memory(device, device.get()) {}
    explicit device_memory(std::nullptr_t) : device_memory(nullptr, nullptr) {}
    ~device_memory();
    device_memory(const device_memory&) = delete;
    device_memory& operator=(const device_memory&) = delete;

    // Records type and element count, once; nothing is allocated.
    void set_allocation(std::uint64_t type, std::uint64_t count);
    bool is_set_up() const noexcept { return set_up_; }
    std::uint64_t get_type() const;
    std::uint64_t get_size() const;
    std::uint64_t get_id() const noexcept { return id_.value(); }
    std::shared_ptr<library_device> get_device() const { return device_; }

    // Asks the device for storage; a failure of the device leaves no allocation.
    void allocate();
    // Hands the storage back to the device, which releases it.
    void free();
    // Whether allocate has obtained storage that free has not handed back.
    bool holds_storage() const noexcept { return allocation_ != nullptr; }
    device_memory_allocation& get_allocation() const;

private:
    device_memory(std::shared_ptr<library_device> device, device_memory_allocator* allocator);
    void release_allocation() noexcept;

    unique_identifier id_;
    std::shared_ptr<library_device> device_;
    device_memory_allocator* allocator_;
    std::unique_ptr<device_memory_allocation> allocation_;
    std::uint64_t type_ = 0;
    std::uint64_t count_ = 0;
    bool set_up_ = false;
};

}  // namespace norvel::talvo::library
