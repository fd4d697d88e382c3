// Reads, writes and copies: they work wherever the contents are and change no record. Data
// held in the other byte order than its destination wants is converted on the way, in the
// caller's buffer for a read, in staging host memory otherwise; a copy between two devices
// goes through staging host memory, handed over between the two workers, and so does a copy
// between overlapping ranges of one object on a device.
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "devices/library_device.h"
#include "objects/device_memory.h"
#include "objects/host_memory.h"
#include "objects/library_memory.h"
#include "scheduler/physical_kinds.h"
#include "scheduler/placement_rules.h"

namespace norvel::talvo::library {
namespace {

// Where a record's contents are, and the worker that touches them there.
struct location {
    std::shared_ptr<library_device> device;
    std::shared_ptr<host_memory> host;
    std::shared_ptr<device_memory> on_device;
    bool little_endian = true;
};

location locate(const placement& placed, const memory_state& state) {
    if (state.has_host_memory())
        return {placed.first_device(), state.host_memory(), nullptr, state.little_endian()};
    if (state.has_device_memory())
        return {state.device_memory()->get_device(), nullptr, state.device_memory(),
                state.little_endian()};
    throw std::logic_error("Impossible situation.  Cases are exhaustive.");
}

physical_step read_into(const placement& placed, const location& from,
                        const std::shared_ptr<host_memory>& to, std::uint64_t from_start,
                        std::uint64_t to_start, std::uint64_t count) {
    if (from.host != nullptr)
        return physical_ir::copy_host_to_host::create(placed.operation(), from.device, from.host,
                                                      to, from_start, to_start, count);
    return physical_ir::copy_device_to_host::create(placed.operation(), from.on_device, to,
                                                    from_start, to_start, count);
}

physical_step write_from(const placement& placed, const std::shared_ptr<host_memory>& from,
                         const location& to, std::uint64_t from_start, std::uint64_t to_start,
                         std::uint64_t count) {
    if (to.host != nullptr)
        return physical_ir::copy_host_to_host::create(placed.operation(), to.device, from, to.host,
                                                      from_start, to_start, count);
    return physical_ir::copy_host_to_device::create(placed.operation(), from, to.on_device,
                                                    from_start, to_start, count);
}

physical_step convert(const placement& placed, const std::shared_ptr<library_device>& device,
                      const std::shared_ptr<host_memory>& memory) {
    return physical_ir::convert_endianness_host::create(placed.operation(), device, memory);
}

// The direct step between two places, when one exists: both on the host, host and device, or
// one device.
physical_step direct_copy(const placement& placed, const location& from, const location& to,
                          std::uint64_t from_start, std::uint64_t to_start, std::uint64_t count) {
    if (to.host != nullptr)
        return read_into(placed, from, to.host, from_start, to_start, count);
    if (from.host != nullptr)
        return write_from(placed, from.host, to, from_start, to_start, count);
    if (from.device == to.device)
        return physical_ir::copy_same_device::create(placed.operation(), from.on_device,
                                                     to.on_device, from_start, to_start, count);
    return nullptr;
}

// Through staging host memory allocated on the source's worker, converted there when the byte
// orders differ, and handed over to the destination's worker when that is another one.
void staged_copy(placement& placed, std::uint64_t type, const location& from, const location& to,
                 std::uint64_t from_start, std::uint64_t to_start, std::uint64_t count) {
    const auto& operation = placed.operation();
    auto staging = std::make_shared<host_memory>();
    placed.made(staging);
    const physical_step allocate =
        physical_ir::allocate_host_memory::create(operation, from.device, staging, type, count);
    const physical_step read = read_into(placed, from, staging, from_start, 0, count);
    const physical_step write = write_from(placed, staging, to, 0, to_start, count);
    const physical_step release =
        physical_ir::free_host_memory::create(operation, to.device, staging);
    const bool converting = from.little_endian != to.little_endian;
    const physical_step converted = converting ? convert(placed, from.device, staging) : nullptr;

    if (from.device == to.device) {
        if (converting)
            placed.chain({allocate, read, converted, write, release});
        else
            placed.chain({allocate, read, write, release});
        return;
    }
    const std::uint64_t sync_id = placed.next_sync_id();
    const physical_step give = physical_ir::synchronize_device_to_device_release::create(
        operation, from.device, to.device, sync_id);
    const physical_step take = physical_ir::synchronize_device_to_device_acquire::create(
        operation, from.device, to.device, sync_id);
    if (converting)
        placed.chain({allocate, read, converted, give});
    else
        placed.chain({allocate, read, give});
    placed.chain({take, write, release});
}

}  // namespace

void place_read(placement& placed, const logical_ir::copy_talvo_to_user& request) {
    const auto memory = request.src();
    const location from = locate(placed, placed.state_of(memory));
    auto user = std::make_shared<host_memory>();
    user->set_allocation(request.user_ptr(), memory->get_type(), request.count());
    const physical_step read =
        read_into(placed, from, user, request.src_start_position(), 0, request.count());
    if (from.little_endian == host_little_endian) {
        placed.insert(read);
        return;
    }
    // The caller's buffer holds exactly the elements read: convert them there.
    placed.chain({read, convert(placed, from.device, user)});
}

void place_write(placement& placed, const logical_ir::copy_user_to_talvo& request) {
    const auto memory = request.dest();
    const location to = locate(placed, placed.state_of(memory));
    auto user = std::make_shared<host_memory>();
    user->set_allocation(request.src_ptr(), memory->get_type(), request.count());
    if (to.little_endian == host_little_endian) {
        placed.insert(
            write_from(placed, user, to, 0, request.dest_start_position(), request.count()));
        return;
    }
    // The caller's buffer is read-only: convert a staging copy of it.
    const location from{to.device, user, nullptr, host_little_endian};
    staged_copy(placed, memory->get_type(), from, to, 0, request.dest_start_position(),
                request.count());
}

// Two ranges of one device memory that share elements, both inside it. OpenCL refuses such a
// copy; the host copies as through a temporary, and so must the device.
bool overlap_on_device(const location& from, const location& to, std::uint64_t from_start,
                       std::uint64_t to_start, std::uint64_t count) {
    if (from.on_device == nullptr || from.on_device != to.on_device)
        return false;
    const std::uint64_t distance =
        from_start < to_start ? to_start - from_start : from_start - to_start;
    return distance < count && count <= from.on_device->get_size();
}

void place_copy(placement& placed, const logical_ir::copy_talvo_to_talvo& request) {
    const memory_state source = placed.state_of(request.src());
    const memory_state destination = placed.state_of(request.dest());
    const location from = locate(placed, source);
    const location to = locate(placed, destination);
    const auto s = request.src_start_position();
    const auto d = request.dest_start_position();
    const auto n = request.count();
    if (from.little_endian == to.little_endian && !overlap_on_device(from, to, s, d, n)) {
        if (const physical_step step = direct_copy(placed, from, to, s, d, n)) {
            placed.insert(step);
            return;
        }
    }
    staged_copy(placed, request.src()->get_type(), from, to, s, d, n);
}

}  // namespace norvel::talvo::library
