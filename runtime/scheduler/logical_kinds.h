// The seven requests the runtime accepts, as logical operations. Positions and counts are in
// elements of the memory object's data type. Nothing is checked against the memory objects
// here; the scheduler and the device steps do that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/kernel_argument_capture.h"
#include "objects/kind_list.h"
#include "scheduler/logical_operation.h"

namespace norvel::talvo::library {

// Declared only, so kernel can hold a shared pointer to it without this header including the
// device's definition.
class library_kernel;

namespace logical_ir {

using launch_triple = std::array<std::uint64_t, 3>;

// Asks for one library memory object to be created; its type, element count and size all come from
// the object itself, not from the request.
class allocate_memory final : public logical_operation {
public:
    // Stores memory without a check; the queries below dereference it, and the allocation
    // placement rejects a null one before using it.
    static std::shared_ptr<allocate_memory> create(std::shared_ptr<library_memory> memory);

    std::shared_ptr<library_memory> memory() const { return memory_; }

    // Each kind reports the library memory it names, the bytes it concerns and a one-line text
    // built from its fields.
    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    std::uint64_t get_size_in_bytes() const override;
    std::string to_string() const override;

private:
    // Private, like every constructor here: create is the only way in, so each operation is owned
    // by a shared pointer, which make_future in the base relies on.
    explicit allocate_memory(std::shared_ptr<library_memory> memory);

    std::shared_ptr<library_memory> memory_;
};

// Copies count elements from src at src_start_position into dest at dest_start_position; nothing
// stops src and dest being the same object.
class copy_talvo_to_talvo final : public logical_operation {
public:
    // Objects of different data types throw std::logic_error.
    static std::shared_ptr<copy_talvo_to_talvo> create(std::shared_ptr<library_memory> src,
                                                       std::shared_ptr<library_memory> dest,
                                                       std::uint64_t src_start_position,
                                                       std::uint64_t dest_start_position,
                                                       std::uint64_t count);

    std::shared_ptr<library_memory> src() const { return src_; }
    std::shared_ptr<library_memory> dest() const { return dest_; }
    std::uint64_t src_start_position() const noexcept { return src_start_position_; }
    std::uint64_t dest_start_position() const noexcept { return dest_start_position_; }
    // Zero is stored like any other count and then reports a size of zero bytes.
    std::uint64_t count() const noexcept { return count_; }

    // src first, then dest, so a copy within one object lists that object twice.
    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    std::uint64_t get_size_in_bytes() const override;
    std::string to_string() const override;

private:
    copy_talvo_to_talvo(std::shared_ptr<library_memory> src, std::shared_ptr<library_memory> dest,
                        std::uint64_t src_start_position, std::uint64_t dest_start_position,
                        std::uint64_t count);

    std::shared_ptr<library_memory> src_;
    std::shared_ptr<library_memory> dest_;
    std::uint64_t src_start_position_;
    std::uint64_t dest_start_position_;
    std::uint64_t count_;
};

// A read into the application's memory at user_ptr, which the operation never dereferences.
class copy_talvo_to_user final : public logical_operation {
public:
    // Nothing is checked here, not even the pointer; the data type that sizes the read is src's.
    static std::shared_ptr<copy_talvo_to_user> create(std::shared_ptr<library_memory> src,
                                                      std::uint64_t src_start_position,
                                                      std::uint64_t count, void* user_ptr);

    std::shared_ptr<library_memory> src() const { return src_; }
    std::uint64_t src_start_position() const noexcept { return src_start_position_; }
    std::uint64_t count() const noexcept { return count_; }
    void* user_ptr() const noexcept { return user_ptr_; }

    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    std::uint64_t get_size_in_bytes() const override;
    std::string to_string() const override;

private:
    copy_talvo_to_user(std::shared_ptr<library_memory> src, std::uint64_t src_start_position,
                       std::uint64_t count, void* user_ptr);

    std::shared_ptr<library_memory> src_;
    std::uint64_t src_start_position_;
    std::uint64_t count_;
    // Kept as an address only; to_string prints it as a pointer value.
    void* user_ptr_;
};

// A write from the application's memory at src_ptr, which the operation never dereferences.
class copy_user_to_talvo final : public logical_operation {
public:
    // As with the read, nothing is checked; the destination's type sizes the data expected at
    // src_ptr.
    static std::shared_ptr<copy_user_to_talvo> create(std::shared_ptr<library_memory> dest,
                                                      std::uint64_t dest_start_position,
                                                      std::uint64_t count, const void* src_ptr);

    std::shared_ptr<library_memory> dest() const { return dest_; }
    std::uint64_t dest_start_position() const noexcept { return dest_start_position_; }
    std::uint64_t count() const noexcept { return count_; }
    const void* src_ptr() const noexcept { return src_ptr_; }

    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    std::uint64_t get_size_in_bytes() const override;
    std::string to_string() const override;

private:
    copy_user_to_talvo(std::shared_ptr<library_memory> dest, std::uint64_t dest_start_position,
                       std::uint64_t count, const void* src_ptr);

    std::shared_ptr<library_memory> dest_;
    std::uint64_t dest_start_position_;
    std::uint64_t count_;
    // Kept as an address only, like user_ptr in the read.
    const void* src_ptr_;
};

// Writes one element value into count positions of memory, starting at start_position.
class fill final : public logical_operation {
public:
    // Copies one element of memory's data type from value; an invalid type throws
    // std::logic_error "Unsupported type.".
    static std::shared_ptr<fill> create(std::shared_ptr<library_memory> memory, const void* value,
                                        std::uint64_t start_position, std::uint64_t count);

    std::shared_ptr<library_memory> memory() const { return memory_; }
    // Returns a copy, so the fill placement can swap its bytes into the order the contents are
    // held in without changing the request.
    std::vector<std::byte> value() const { return value_; }
    std::uint64_t start_position() const noexcept { return start_position_; }
    std::uint64_t count() const noexcept { return count_; }

    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    std::uint64_t get_size_in_bytes() const override;
    // The text leaves the value bytes out.
    std::string to_string() const override;

private:
    fill(std::shared_ptr<library_memory> memory, std::vector<std::byte> value,
         std::uint64_t start_position, std::uint64_t count);

    std::shared_ptr<library_memory> memory_;
    // One element of memory's data type, in the byte order the application gave it.
    std::vector<std::byte> value_;
    std::uint64_t start_position_;
    std::uint64_t count_;
};

// Asks for a memory object to be released; its reported size is the whole object's.
class free_memory final : public logical_operation {
public:
    static std::shared_ptr<free_memory> create(std::shared_ptr<library_memory> memory);

    std::shared_ptr<library_memory> memory() const { return memory_; }

    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    std::uint64_t get_size_in_bytes() const override;
    std::string to_string() const override;

private:
    explicit free_memory(std::shared_ptr<library_memory> memory);

    std::shared_ptr<library_memory> memory_;
};

// A kernel call; the operation keeps its own deep copy of the arguments.
class kernel final : public logical_operation {
public:
    // work_dim and the three triples are stored without being checked against each other or
    // against the kernel.
    static std::shared_ptr<kernel> create(std::shared_ptr<library::library_kernel> library_kernel,
                                          const kernel_argument_capture& argument_capture,
                                          std::uint64_t work_dim,
                                          const launch_triple& global_offset,
                                          const launch_triple& global_size,
                                          const launch_triple& local_size);

    std::shared_ptr<library::library_kernel> library_kernel() const { return library_kernel_; }
    // Gives write access to the operation's own capture; the kernel call placement copies it
    // before swapping in device memory, so the request keeps the application's arguments.
    kernel_argument_capture& argument_capture() noexcept { return argument_capture_; }
    const kernel_argument_capture& argument_capture() const noexcept { return argument_capture_; }
    // All three entries of each triple are kept and printed, whatever work_dim says.
    std::uint64_t work_dim() const noexcept { return work_dim_; }
    launch_triple global_offset() const noexcept { return global_offset_; }
    launch_triple global_size() const noexcept { return global_size_; }
    launch_triple local_size() const noexcept { return local_size_; }

    // The library memory arguments in argument order, an object given twice listed twice.
    std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override;
    // The full size of each listed object, summed with duplicates included.
    std::uint64_t get_size_in_bytes() const override;
    std::string to_string() const override;

private:
    kernel(std::shared_ptr<library::library_kernel> library_kernel,
           const kernel_argument_capture& argument_capture, std::uint64_t work_dim,
           const launch_triple& global_offset, const launch_triple& global_size,
           const launch_triple& local_size);

    std::shared_ptr<library::library_kernel> library_kernel_;
    kernel_argument_capture argument_capture_;
    std::uint64_t work_dim_;
    launch_triple global_offset_;
    launch_triple global_size_;
    launch_triple local_size_;
};

// Every kind of request, in the order the scheduler tells them apart.
using logical_kinds = kind_list<allocate_memory, free_memory, fill, kernel, copy_talvo_to_user,
                                copy_user_to_talvo, copy_talvo_to_talvo>;

}  // namespace logical_ir
}  // namespace norvel::talvo::library
