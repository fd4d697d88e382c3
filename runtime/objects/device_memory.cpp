/*
 * Follows one library memory object's placement on a device through its life. set_allocation
 * records the type and count once, allocate asks the device's allocator interface for storage, and
 * free or the destructor hands that storage back. The allocator pointer is the same device object
 * as device_, so the device the object was built for both makes and releases its storage.
 * get_allocation gives later steps the storage while it is held.
 */
#include "objects/device_memory.h"

#include <stdexcept>
#include <utility>

#include "objects/logger.h"

namespace norvel::talvo::library {

device_memory_allocation::device_memory_allocation(std::shared_ptr<library_device> device,
                                                   std::uint64_t type, std::uint64_t count)
    : device_(std::move(device)), type_(type), count_(count) {}

device_memory_allocation::~device_memory_allocation() = default;

device_memory::device_memory(std::shared_ptr<library_device> device,
                             device_memory_allocator* allocator)
    : device_(std::move(device)), allocator_(allocator) {
    // The nullptr constructor also arrives here, so it always throws.
    if (device_ == nullptr)
        throw std::logic_error("Cannot initialize device memory with an empty device.");
}

device_memory::~device_memory() {
    if (allocation_ != nullptr) {
        // Going through the device here, rather than letting the unique pointer destroy the
        // allocation by itself, lets the device release what it made.
        log_warning(
            "Destroying a device memory object that still contains memory.  It should have been "
            "free'd.  TALVO will now free the memory.");
        release_allocation();
    }
}

void device_memory::set_allocation(std::uint64_t type, std::uint64_t count) {
    // A second call would change the type and count under storage that may already have been made
    // for the old ones.
    if (set_up_) {
        throw std::logic_error(
            "Attempting to call set_allocation on a device memory object that has already had "
            "its allocation set.");
    }
    type_ = type;
    count_ = count;
    set_up_ = true;
}

std::uint64_t device_memory::get_type() const {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to query the type of a device memory object that has not been set up.");
    }
    return type_;
}

std::uint64_t device_memory::get_size() const {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to query the size of a device memory object that has not been set up.");
    }
    return count_;
}

void device_memory::allocate() {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to allocate memory for a device memory object that has not had an "
            "allocation set.");
    }
    if (allocation_ != nullptr) {
        throw std::logic_error(
            "Attempting to allocate memory for a device memory object that already contains "
            "allocated memory.");
    }
    // If the allocator throws, allocation_ stays null, so allocate can be called again.
    allocation_ = allocator_->memory_allocate_typed(type_, count_);
}

void device_memory::free() {
    if (allocation_ == nullptr) {
        throw std::logic_error(
            "Attempting to free memory for a device memory object that contains no memory: "
            "either this is a double-free, or memory was never allocated.");
    }
    release_allocation();
}

// Moving into the by-value parameter leaves allocation_ null, which makes a second free throw and
// lets the destructor skip its warning.
void device_memory::release_allocation() noexcept {
    // The device takes the storage over; it is gone when the call returns.
    allocator_->memory_free(std::move(allocation_));
}

device_memory_allocation& device_memory::get_allocation() const {
    if (allocation_ == nullptr) {
        throw std::logic_error(
            "Attempting to obtain a reference to a device allocation from a device memory "
            "object that does not contain an allocation.");
    }
    return *allocation_;
}

}  // namespace norvel::talvo::library
