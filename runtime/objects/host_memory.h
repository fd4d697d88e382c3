// A typed array in the application's address space: either storage the library owns (the
// contents of a library memory object while they live on the host) or a view of the
// application's own memory for one read or write request. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/unique_identifier.h"

namespace norvel::talvo::library {

class host_memory {
public:
    host_memory() = default;
    ~host_memory();
    host_memory(const host_memory&) = delete;
    host_memory& operator=(const host_memory&) = delete;

    // Library-owned storage of count elements; nothing is obtained until allocate.
    void set_allocation(std::uint64_t type, std::uint64_t count);
    // A writable view of the application's memory (the pointer may be null).
    void set_allocation(void* pointer, std::uint64_t type, std::uint64_t count);
    // A read-only view of the application's memory.
    void set_allocation(const void* pointer, std::uint64_t type, std::uint64_t count);

    bool is_set_up() const noexcept { return set_up_; }
    std::uint64_t get_type() const;
    std::uint64_t get_size() const;
    std::uint64_t get_id() const noexcept { return id_.value(); }

    // New, uninitialised storage; storage already there is released after the new is in place.
    void allocate();
    void free();
    // Whether allocate has given it storage that free has not taken back.
    bool holds_storage() const noexcept { return buffer_ != nullptr; }

    // Address of element index; index may equal the element count (the end of the array).
    std::byte* get_write_pointer(std::uint64_t index);
    const std::byte* get_read_pointer(std::uint64_t index) const;

    // Writes the value, one element long, into elements offset to offset + count - 1.
    void fill(const std::vector<std::byte>& value, std::uint64_t offset, std::uint64_t count);
    // Copies count elements from this object at source_offset into destination at
    // destination_offset; overlapping ranges of one object copy as through a temporary.
    void copy_to(host_memory& destination, std::uint64_t source_offset,
                 std::uint64_t destination_offset, std::uint64_t count) const;

private:
    void check_set_up_for_setting() const;
    const std::byte* storage() const noexcept;

    unique_identifier id_;
    std::uint64_t type_ = 0;
    std::uint64_t count_ = 0;
    bool owned_ = false;
    bool set_up_ = false;
    bool writable_ = false;
    const void* user_pointer_ = nullptr;
    std::unique_ptr<std::byte[]> buffer_;
};

// Reverses the byte order of every element in place; needs a writable object.
void swap_host_memory_bytes(host_memory& memory);

}  // namespace norvel::talvo::library
