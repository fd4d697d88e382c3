/*
 * Manages a typed array of elements on the host that is either owned (allocated and freed here) or
 * a view of application memory, which may be writable or read-only. set_allocation fixes the type,
 * the count and the kind of storage once; owned memory then needs allocate before the read and
 * write pointers, fill or copy_to can succeed. Every access goes through storage(), which picks
 * either the owned buffer or the application's pointer. Sizes and offsets go through byte_size, so
 * a product past 64 bits throws instead of wrapping.
 */
#include "objects/host_memory.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "objects/byte_order.h"
#include "objects/byte_size.h"
#include "objects/data_types.h"
#include "objects/logger.h"

namespace norvel::talvo::library {
namespace {

// Element i starts i element sizes into the array; i never exceeds the element count.
std::uint64_t element_offset(std::uint64_t type, std::uint64_t index) {
    // For example, index 3 of int32v3_t gives 3 × 16 = 48 bytes; an offset that would overflow
    // throws instead.
    return byte_size(type, index);
}

// Ranges are tested without forming start + count, which can wrap.
bool range_fits(std::uint64_t start, std::uint64_t count, std::uint64_t capacity) noexcept {
    // For example, with start 5, count 2^64 - 1 and capacity 10, start + count would wrap to 4 and
    // pass, but here count exceeds capacity - start, which is 5, and the test fails.
    return start <= capacity && count <= capacity - start;
}

}  // namespace

host_memory::~host_memory() {
    // The unique pointer still frees the owned buffer after the warning; a view never has buffer_
    // set.
    if (buffer_ != nullptr) {
        log_warning(
            "Destroying a host memory object that contains allocated memory.  TALVO will release "
            "the memory, but free() should have been called.");
    }
}

void host_memory::check_set_up_for_setting() const {
    if (set_up_) {
        throw std::logic_error(
            "Attempting to set an allocation on a host memory object that already has an "
            "allocation set.");
    }
}

// Owned storage: nothing is allocated yet, and allocate must follow.
void host_memory::set_allocation(std::uint64_t type, std::uint64_t count) {
    check_set_up_for_setting();
    type_ = type;
    count_ = count;
    owned_ = true;
    writable_ = true;
    set_up_ = true;
}

// A view of application memory that get_write_pointer may write through.
void host_memory::set_allocation(void* pointer, std::uint64_t type, std::uint64_t count) {
    check_set_up_for_setting();
    type_ = type;
    count_ = count;
    user_pointer_ = pointer;
    writable_ = true;
    set_up_ = true;
}

// A read-only view: with writable_ false, get_write_pointer throws, and with it fill, copy_to into
// this object and byte swapping.
void host_memory::set_allocation(const void* pointer, std::uint64_t type, std::uint64_t count) {
    check_set_up_for_setting();
    type_ = type;
    count_ = count;
    user_pointer_ = pointer;
    writable_ = false;
    set_up_ = true;
}

std::uint64_t host_memory::get_type() const {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to query the type of a host memory object that has not been set up.");
    }
    return type_;
}

std::uint64_t host_memory::get_size() const {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to query the size of a host memory object that has not been set up.");
    }
    return count_;
}

void host_memory::allocate() {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to allocate memory on a host memory object that has not been set up.");
    }
    // Refuses objects whose storage the application supplied.
    if (!owned_) {
        throw std::logic_error(
            "Attempting to allocate memory on a host memory object that contains a user "
            "allocation.");
    }
    // The old buffer goes only once the new one is in place.
    buffer_ = std::make_unique_for_overwrite<std::byte[]>(byte_size(type_, count_));
}

void host_memory::free() {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to free memory from a host memory object that has not been set up.");
    }
    if (!owned_) {
        throw std::logic_error(
            "Attempting to free memory from a host memory object that constains a user "
            "allocation.");
    }
    // A second free finds buffer_ already reset here.
    if (buffer_ == nullptr) {
        throw std::logic_error(
            "Attempting to free memory from a host memory object that does not have any memory "
            "allocated.  Is this a double-free?");
    }
    buffer_.reset();
}

const std::byte* host_memory::storage() const noexcept {
    // The one place where the two kinds of storage meet; callers check it for null before using
    // it.
    return owned_ ? buffer_.get() : static_cast<const std::byte*>(user_pointer_);
}

std::byte* host_memory::get_write_pointer(std::uint64_t index) {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to get a write pointer from a host memory object that has not been set "
            "up.");
    }
    // index == count_ is allowed because it yields the one-past-end pointer, which serves as the
    // end of a range.
    if (index > count_)
        throw std::logic_error("Attempting to get a write pointer from an out-of-bounds index.");
    if (!writable_) {
        throw std::logic_error(
            "Attempting to get a write pointer from a host memory object that is read-only.");
    }
    if (owned_ && buffer_ == nullptr) {
        throw std::logic_error(
            "Attempting to get a write pointer from a host memory object that does not have any "
            "memory allocated.");
    }
    if (!owned_ && user_pointer_ == nullptr) {
        throw std::logic_error(
            "Attempting to get a write pointer from a host memory object that points to a "
            "nullptr.");
    }
    // Writable views wrap memory the application passed as writable.
    return const_cast<std::byte*>(storage()) + element_offset(type_, index);
}

const std::byte* host_memory::get_read_pointer(std::uint64_t index) const {
    if (!set_up_) {
        throw std::logic_error(
            "Attempting to get a read pointer from a host memory object that has not been set "
            "up.");
    }
    if (index > count_)
        throw std::logic_error("Attempting to get a read pointer from an out-of-bounds index.");
    if (owned_ && buffer_ == nullptr) {
        throw std::logic_error(
            "Attempting to get a read pointer from a host memory object that does not have any "
            "memory allocated.");
    }
    if (!owned_ && user_pointer_ == nullptr) {
        throw std::logic_error(
            "Attempting to get a read pointer from a host memory object that points to a "
            "nullptr.");
    }
    return storage() + element_offset(type_, index);
}

void host_memory::fill(const std::vector<std::byte>& value, std::uint64_t offset,
                       std::uint64_t count) {
    // An object that is not set up has no type to compare with: the write pointer reports it.
    if (set_up_ && value.size() != element_size(type_)) {
        throw std::logic_error(
            "Attempting to fill memory with a value that is larger than the size of the "
            "underlying type.");
    }
    // The pointer is taken before the range check, so an object that is read-only, unallocated or
    // not set up is reported ahead of a bad range; index 0 only checks the base.
    std::byte* const first = get_write_pointer(0);
    if (!range_fits(offset, count, count_))
        throw std::logic_error("Attempting to fill memory past the end of a host memory object.");
    // For example, with uint16v4_t (8 bytes), offset 2 and count 3, the loop writes bytes 16 to
    // 39.
    std::byte* element = first + element_offset(type_, offset);
    for (std::uint64_t i = 0; i < count; ++i, element += value.size())
        std::memcpy(element, value.data(), value.size());
}

void host_memory::copy_to(host_memory& destination, std::uint64_t source_offset,
                          std::uint64_t destination_offset, std::uint64_t count) const {
    // get_type throws for a source that is not set up, and destination.get_type for a destination
    // that is not, before any range is tested.
    const std::uint64_t type = get_type();
    if (type != destination.get_type()) {
        throw std::logic_error(
            "Cannot copy memory between host memory objects with different types.");
    }
    // Both ranges are checked before the pointers are taken, so each offset is at most its
    // object's count when the pointers are formed.
    if (!range_fits(destination_offset, count, destination.count_) ||
        !range_fits(source_offset, count, count_)) {
        throw std::logic_error("Memory copy would overflow allocation capacity.");
    }
    const std::byte* source = get_read_pointer(source_offset);
    // Source and destination may be the same object; if that object is read-only, the call throws
    // here.
    std::byte* target = destination.get_write_pointer(destination_offset);
    // memmove: a copy within one object may overlap, and must read as through a temporary.
    std::memmove(target, source, byte_size(type, count));
}

void swap_host_memory_bytes(host_memory& memory) {
    const std::uint64_t count = memory.get_size();
    const std::uint64_t type = memory.get_type();
    // Starts at element 0 and covers the whole count; the object must be writable and have
    // storage, so a read-only view throws.
    swap_element_bytes(memory.get_write_pointer(0), type, 0, count);
}

}  // namespace norvel::talvo::library
