/*
 * Builds each placed step through a static create that calls a private constructor, and gives each
 * step a to_string for logs. Device-side kinds take their device from their device memory through
 * device_of, which throws on a null memory; host-side kinds take the device passed in. The
 * allocate steps record type and count on the memory as they are made. The copy and
 * synchronization templates are explicitly instantiated here, because their create is defined only
 * in this file.
 */
#include "scheduler/physical_kinds.h"

#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "properties/data_type_name.h"

namespace norvel::talvo::library::physical_ir {

namespace {

// Throws logic_error on a null memory instead of dereferencing it. Every device-side create passes
// through this before its step exists.
std::shared_ptr<library_device> device_of(const std::shared_ptr<device_memory>& memory) {
    if (memory == nullptr)
        throw std::logic_error(
            "Attempting to make a physical operation without its memory object.");
    return memory->get_device();
}

// "<name>: {memory_id=<id>, type=<type>, count=<count>}" once the allocation is recorded.
template <typename Memory>
std::string describe_allocation(const char* name, const Memory& memory) {
    // Example: an object not yet set up gives "name: { <not set> }", and one with id 7 gives
    // "name: {memory_id=7, type=<type name>, count=<count>}".
    std::ostringstream text;
    text << name << ": {";
    if (!memory.is_set_up())
        text << " <not set> }";
    else
        text << "memory_id=" << memory.get_id()
             << ", type=" << data_type_to_string(memory.get_type())
             << ", count=" << memory.get_size() << "}";
    return text.str();
}

}  // namespace

// Unlike the other kinds, this constructor is written out, so device_of runs on the memory before
// the base is built and a null memory is refused there.
allocate_device_memory::allocate_device_memory(parent_operation parent,
                                               std::shared_ptr<device_memory> memory)
    : memory_step(std::move(parent), device_of(memory), memory) {}

std::shared_ptr<allocate_device_memory> allocate_device_memory::create(
    parent_operation parent, std::shared_ptr<device_memory> memory, std::uint64_t type,
    std::uint64_t count) {
    // Made with new because the constructor is private, which make_shared could not reach.
    std::shared_ptr<allocate_device_memory> operation(
        new allocate_device_memory(std::move(parent), std::move(memory)));
    // Read back through operation->memory() because the memory parameter was moved into the step
    // and is empty here.
    operation->memory()->set_allocation(type, count);
    return operation;
}

std::string allocate_device_memory::to_string() const {
    return describe_allocation("allocate_device_memory", *memory());
}

std::shared_ptr<allocate_host_memory> allocate_host_memory::create(
    parent_operation parent, std::shared_ptr<library_device> device,
    std::shared_ptr<host_memory> memory, std::uint64_t type, std::uint64_t count) {
    std::shared_ptr<allocate_host_memory> operation(
        new allocate_host_memory(std::move(parent), std::move(device), std::move(memory)));
    // Again read back through the step, since the host memory argument was moved into the
    // constructor.
    operation->memory()->set_allocation(type, count);
    return operation;
}

std::string allocate_host_memory::to_string() const {
    return describe_allocation("allocate_host_memory", *memory());
}

std::shared_ptr<convert_endianness_host> convert_endianness_host::create(
    parent_operation parent, std::shared_ptr<library_device> device,
    std::shared_ptr<host_memory> memory) {
    return std::shared_ptr<convert_endianness_host>(
        new convert_endianness_host(std::move(parent), std::move(device), std::move(memory)));
}

std::string convert_endianness_host::to_string() const {
    // The second label differs between kinds: memory_id here, memory_object_id for both free
    // steps.
    return describe("convert_endianness_host", "memory_id");
}

template <typename Source, typename Destination, const char* name>
std::shared_ptr<device_copy<Source, Destination, name>>
device_copy<Source, Destination, name>::create(parent_operation parent, std::shared_ptr<Source> src,
                                               std::shared_ptr<Destination> dest,
                                               std::uint64_t src_start_position,
                                               std::uint64_t dest_start_position,
                                               std::uint64_t count) {
    // For copy_host_to_device the source is host memory, so the device comes from the destination;
    // the other two instantiations take the source's device.
    std::shared_ptr<library_device> device;
    if constexpr (std::is_same_v<Source, device_memory>)
        device = device_of(src);
    else
        device = device_of(dest);
    return std::shared_ptr<device_copy>(
        new device_copy(std::move(parent), std::move(device), std::move(src), std::move(dest),
                        src_start_position, dest_start_position, count));
}

// Explicit instantiations: create is defined only in this file, so without them the three copy
// aliases would not link.
template class device_copy<device_memory, host_memory, kind_name::copy_device_to_host>;
template class device_copy<host_memory, device_memory, kind_name::copy_host_to_device>;
template class device_copy<device_memory, device_memory, kind_name::copy_same_device>;

std::shared_ptr<copy_host_to_host> copy_host_to_host::create(
    parent_operation parent, std::shared_ptr<library_device> device,
    std::shared_ptr<host_memory> src, std::shared_ptr<host_memory> dest,
    std::uint64_t src_start_position, std::uint64_t dest_start_position, std::uint64_t count) {
    return std::shared_ptr<copy_host_to_host>(
        new copy_host_to_host(std::move(parent), std::move(device), std::move(src), std::move(dest),
                              src_start_position, dest_start_position, count));
}

std::string copy_host_to_host::to_string() const {
    return describe("copy_host_to_host");
}

std::shared_ptr<fill_on_device> fill_on_device::create(parent_operation parent,
                                                       std::shared_ptr<device_memory> memory,
                                                       std::vector<std::byte> value,
                                                       std::uint64_t start_position,
                                                       std::uint64_t count) {
    // Computed on its own line because the constructor call also moves memory, and argument
    // evaluation order is unspecified, so calling device_of there could see an empty pointer.
    auto device = device_of(memory);
    return std::shared_ptr<fill_on_device>(new fill_on_device(std::move(parent), std::move(device),
                                                              std::move(memory), std::move(value),
                                                              start_position, count));
}

std::string fill_on_device::to_string() const {
    return describe("fill_on_device");
}

std::shared_ptr<fill_on_host> fill_on_host::create(parent_operation parent,
                                                   std::shared_ptr<library_device> device,
                                                   std::shared_ptr<host_memory> memory,
                                                   std::vector<std::byte> value,
                                                   std::uint64_t start_position,
                                                   std::uint64_t count) {
    return std::shared_ptr<fill_on_host>(new fill_on_host(std::move(parent), std::move(device),
                                                          std::move(memory), std::move(value),
                                                          start_position, count));
}

std::string fill_on_host::to_string() const {
    return describe("fill_on_host");
}

std::shared_ptr<free_device_memory> free_device_memory::create(
    parent_operation parent, std::shared_ptr<device_memory> memory) {
    // Same ordering as fill_on_device: the device is taken from memory before memory is moved into
    // the step.
    auto device = device_of(memory);
    return std::shared_ptr<free_device_memory>(
        new free_device_memory(std::move(parent), std::move(device), std::move(memory)));
}

std::string free_device_memory::to_string() const {
    return describe("free_device_memory", "memory_object_id");
}

std::shared_ptr<free_host_memory> free_host_memory::create(parent_operation parent,
                                                           std::shared_ptr<library_device> device,
                                                           std::shared_ptr<host_memory> memory) {
    return std::shared_ptr<free_host_memory>(
        new free_host_memory(std::move(parent), std::move(device), std::move(memory)));
}

// Named after the memory, not the step: this is the text the log has always shown.
std::string free_host_memory::to_string() const {
    return describe("host_memory", "memory_object_id");
}

kernel::kernel(parent_operation parent, std::shared_ptr<library_device> device,
               std::shared_ptr<library::library_kernel> library_kernel,
               const kernel_argument_capture& argument_capture, std::uint64_t work_dim,
               const launch_triple& global_offset, const launch_triple& global_size,
               const launch_triple& local_size)
    : physical_operation(std::move(parent), std::move(device)),
      library_kernel_(std::move(library_kernel)),
      argument_capture_(argument_capture),
      work_dim_(work_dim),
      global_offset_(global_offset),
      global_size_(global_size),
      local_size_(local_size) {}

// The device here is the one passed in, not derived from any memory object.
std::shared_ptr<kernel> kernel::create(parent_operation parent,
                                       std::shared_ptr<library_device> device,
                                       std::shared_ptr<library::library_kernel> library_kernel,
                                       const kernel_argument_capture& argument_capture,
                                       std::uint64_t work_dim, const launch_triple& global_offset,
                                       const launch_triple& global_size,
                                       const launch_triple& local_size) {
    return std::shared_ptr<kernel>(new kernel(std::move(parent), std::move(device),
                                              std::move(library_kernel), argument_capture, work_dim,
                                              global_offset, global_size, local_size));
}

std::string kernel::to_string() const {
    // Arguments and launch sizes are not printed, so every kernel step shows the same text in the
    // log.
    return "kernel: { <omitted> }";
}

template <bool on_acquire_device, const char* name>
std::shared_ptr<synchronization_half<on_acquire_device, name>>
synchronization_half<on_acquire_device, name>::create(
    parent_operation parent, std::shared_ptr<library_device> release_device,
    std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id) {
    // Only placement depends on the template flag: a release half runs on release_device and an
    // acquire half on acquire_device. Both halves still receive both devices and the same sync_id.
    auto runs_on = on_acquire_device ? acquire_device : release_device;
    return std::shared_ptr<synchronization_half>(
        new synchronization_half(std::move(parent), std::move(runs_on), std::move(release_device),
                                 std::move(acquire_device), sync_id));
}

// Instantiated here for the same reason as the copies, since create is defined only in this file.
template class synchronization_half<true, kind_name::synchronize_device_to_device_acquire>;
template class synchronization_half<false, kind_name::synchronize_device_to_device_release>;

}  // namespace norvel::talvo::library::physical_ir
