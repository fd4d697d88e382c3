// The fourteen placed steps the scheduler builds graphs from, and the abstract device-side
// byte-order conversion that nothing makes. Device-side kinds run on the device of the device
// memory they work on, host-side kinds on the device given to create; the kinds do no work
// themselves: the lowering reads their fields and the device commands report back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/device_memory.h"
#include "objects/host_memory.h"
#include "objects/kernel_argument_capture.h"
#include "objects/kind_list.h"
#include "scheduler/physical_step_shapes.h"

namespace norvel::talvo::library {

class library_kernel;

namespace physical_ir {

using parent_operation = std::shared_ptr<logical_ir::logical_operation>;
using launch_triple = std::array<std::uint64_t, 3>;

// Records the type and count on the device memory at once (a second allocation of the same
// object is refused there); the storage is obtained when the step runs.
class allocate_device_memory final : public memory_step<device_memory> {
public:
    static std::shared_ptr<allocate_device_memory> create(parent_operation parent,
                                                          std::shared_ptr<device_memory> memory,
                                                          std::uint64_t type, std::uint64_t count);
    std::string to_string() const override;

private:
    allocate_device_memory(parent_operation parent, std::shared_ptr<device_memory> memory);
};

// Records a library-owned allocation of the type and count on the host memory at once.
class allocate_host_memory final : public memory_step<host_memory> {
public:
    static std::shared_ptr<allocate_host_memory> create(parent_operation parent,
                                                        std::shared_ptr<library_device> device,
                                                        std::shared_ptr<host_memory> memory,
                                                        std::uint64_t type, std::uint64_t count);
    std::string to_string() const override;

private:
    using memory_step::memory_step;
};

class convert_endianness_host final : public memory_step<host_memory> {
public:
    static std::shared_ptr<convert_endianness_host> create(parent_operation parent,
                                                           std::shared_ptr<library_device> device,
                                                           std::shared_ptr<host_memory> memory);
    std::string to_string() const override;

private:
    using memory_step::memory_step;
};

// Declared for the lowering's type tests; it has no create and no text, so none is ever made.
class convert_endianness_device : public memory_step<device_memory> {
protected:
    using memory_step::memory_step;
};

// The text names of the kinds written once below for several.
namespace kind_name {
inline constexpr char copy_device_to_host[] = "copy_device_to_host";
inline constexpr char copy_host_to_device[] = "copy_host_to_device";
inline constexpr char copy_same_device[] = "copy_same_device";
inline constexpr char synchronize_device_to_device_acquire[] =
    "synchronize_device_to_device_acquire";
inline constexpr char synchronize_device_to_device_release[] =
    "synchronize_device_to_device_release";
}  // namespace kind_name

// A copy that runs on the device of its device memory; within one device, on the source's
// (the destination's device is not compared with it).
template <typename Source, typename Destination, const char* name>
class device_copy final : public copy_step<Source, Destination> {
public:
    static std::shared_ptr<device_copy> create(parent_operation parent, std::shared_ptr<Source> src,
                                               std::shared_ptr<Destination> dest,
                                               std::uint64_t src_start_position,
                                               std::uint64_t dest_start_position,
                                               std::uint64_t count);
    std::string to_string() const override { return this->describe(name); }

private:
    using copy_step<Source, Destination>::copy_step;
};

using copy_device_to_host = device_copy<device_memory, host_memory, kind_name::copy_device_to_host>;
using copy_host_to_device = device_copy<host_memory, device_memory, kind_name::copy_host_to_device>;
using copy_same_device = device_copy<device_memory, device_memory, kind_name::copy_same_device>;

class copy_host_to_host final : public copy_step<host_memory, host_memory> {
public:
    static std::shared_ptr<copy_host_to_host> create(
        parent_operation parent, std::shared_ptr<library_device> device,
        std::shared_ptr<host_memory> src, std::shared_ptr<host_memory> dest,
        std::uint64_t src_start_position, std::uint64_t dest_start_position, std::uint64_t count);
    std::string to_string() const override;

private:
    using copy_step::copy_step;
};

class fill_on_device final : public fill_step<device_memory> {
public:
    static std::shared_ptr<fill_on_device> create(parent_operation parent,
                                                  std::shared_ptr<device_memory> memory,
                                                  std::vector<std::byte> value,
                                                  std::uint64_t start_position,
                                                  std::uint64_t count);
    std::string to_string() const override;

private:
    using fill_step::fill_step;
};

class fill_on_host final : public fill_step<host_memory> {
public:
    static std::shared_ptr<fill_on_host> create(parent_operation parent,
                                                std::shared_ptr<library_device> device,
                                                std::shared_ptr<host_memory> memory,
                                                std::vector<std::byte> value,
                                                std::uint64_t start_position, std::uint64_t count);
    std::string to_string() const override;

private:
    using fill_step::fill_step;
};

class free_device_memory final : public memory_step<device_memory> {
public:
    static std::shared_ptr<free_device_memory> create(parent_operation parent,
                                                      std::shared_ptr<device_memory> memory);
    std::string to_string() const override;

private:
    using memory_step::memory_step;
};

class free_host_memory final : public memory_step<host_memory> {
public:
    static std::shared_ptr<free_host_memory> create(parent_operation parent,
                                                    std::shared_ptr<library_device> device,
                                                    std::shared_ptr<host_memory> memory);
    std::string to_string() const override;

private:
    using memory_step::memory_step;
};

// A kernel launch; the operation keeps its own deep copy of the arguments.
class kernel final : public physical_operation {
public:
    static std::shared_ptr<kernel> create(parent_operation parent,
                                          std::shared_ptr<library_device> device,
                                          std::shared_ptr<library::library_kernel> library_kernel,
                                          const kernel_argument_capture& argument_capture,
                                          std::uint64_t work_dim,
                                          const launch_triple& global_offset,
                                          const launch_triple& global_size,
                                          const launch_triple& local_size);

    std::shared_ptr<library::library_kernel> library_kernel() const { return library_kernel_; }
    // A deep copy: the launch may rewrite it without touching the operation's.
    kernel_argument_capture argument_capture() const { return argument_capture_; }
    std::uint64_t work_dim() const noexcept { return work_dim_; }
    launch_triple global_offset() const noexcept { return global_offset_; }
    launch_triple global_size() const noexcept { return global_size_; }
    launch_triple local_size() const noexcept { return local_size_; }

    std::string to_string() const override;

private:
    kernel(parent_operation parent, std::shared_ptr<library_device> device,
           std::shared_ptr<library::library_kernel> library_kernel,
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

// One half of a hand-over: the acquire half runs on the acquire device and takes the data over
// once the release half, on the release device, has given it up.
template <bool on_acquire_device, const char* name>
class synchronization_half final : public synchronization_step {
public:
    static std::shared_ptr<synchronization_half> create(
        parent_operation parent, std::shared_ptr<library_device> release_device,
        std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id);
    std::string to_string() const override { return describe(name); }

private:
    using synchronization_step::synchronization_step;
};

using synchronize_device_to_device_acquire =
    synchronization_half<true, kind_name::synchronize_device_to_device_acquire>;
using synchronize_device_to_device_release =
    synchronization_half<false, kind_name::synchronize_device_to_device_release>;

// The fourteen kinds that are made, in the order the lowering tells them apart.
using physical_kinds =
    kind_list<allocate_device_memory, allocate_host_memory, free_host_memory, free_device_memory,
              fill_on_device, fill_on_host, kernel, copy_same_device, copy_host_to_device,
              copy_device_to_host, copy_host_to_host, convert_endianness_host,
              synchronize_device_to_device_release, synchronize_device_to_device_acquire>;

}  // namespace physical_ir
}  // namespace norvel::talvo::library
