// A kernel call runs on its program's device, and every library memory argument moves there for
// good first: from host memory (converted in place when the byte orders differ), or from
// another device through host memory handed over between the two workers. A move that fails
// while it runs leaves the record where the data still is, and frees what it made for itself.
#include <memory>
#include <stdexcept>
#include <vector>

#include "devices/library_device.h"
#include "devices/library_kernel.h"
#include "objects/device_memory.h"
#include "objects/host_memory.h"
#include "objects/library_memory.h"
#include "scheduler/physical_kinds.h"
#include "scheduler/placement_rules.h"

namespace norvel::talvo::library {
namespace {

struct kernel_move {
    placement& placed;
    const std::shared_ptr<library_memory>& memory;
    const memory_state& state;
    const std::shared_ptr<library_device>& target;
};

// Rules for host-resident data; returns the step the kernel waits for.
physical_step move_from_host(const kernel_move& move, library_to_device_memory& replacements) {
    const auto& operation = move.placed.operation();
    const auto old_host = move.state.host_memory();
    const std::uint64_t count = move.memory->get_element_count();
    const bool target_little = move.target->endian_little();
    const bool converting = target_little != move.state.little_endian();

    auto moved_to = std::make_shared<device_memory>(move.target);
    move.placed.made(moved_to);
    const physical_step allocate = physical_ir::allocate_device_memory::create(
        operation, moved_to, move.memory->get_type(), count);
    const physical_step converted =
        converting ? physical_ir::convert_endianness_host::create(operation, move.target, old_host)
                   : nullptr;
    const physical_step copy =
        physical_ir::copy_host_to_device::create(operation, old_host, moved_to, 0, 0, count);
    const physical_step release =
        physical_ir::free_host_memory::create(operation, move.target, old_host);

    memory_state moved = move.state;
    moved.set_device_memory(moved_to);
    moved.set_little_endian(target_little);
    move.placed.record(move.memory, moved);

    move.placed.insert(allocate);
    if (converting)
        move.placed.insert(converted);
    move.placed.insert(copy);
    move.placed.insert(release);
    if (converting)
        move.placed.order(converted, copy);
    move.placed.order(allocate, copy);
    move.placed.order(copy, release);
    replacements[move.memory] = moved_to;

    // The host memory is freed only after the copy succeeded; until then the data is there,
    // converted if the conversion ran.
    move.placed.on_failure([memory = move.memory, back = move.state, copy, converted,
                            target_little](memory_state_table& table) mutable {
        if (succeeded(*copy))
            return;
        if (converted != nullptr && succeeded(*converted))
            back.set_little_endian(target_little);
        table.insert_or_assign(memory, back);
    });
    return release;
}

// Data on another device: host memory on the old device's side, a release and acquire pair
// with a new identifier, and the new device's side. No edge joins the two halves.
physical_step move_between_devices(const kernel_move& move,
                                   library_to_device_memory& replacements) {
    const auto& operation = move.placed.operation();
    const auto old_memory = move.state.device_memory();
    const auto old_device = old_memory->get_device();
    const bool target_little = move.target->endian_little();
    const bool converting = target_little != move.state.little_endian();
    const std::uint64_t sync_id = move.placed.next_sync_id();

    auto staging = std::make_shared<host_memory>();
    move.placed.made(staging);
    const physical_step allocate_host = physical_ir::allocate_host_memory::create(
        operation, old_device, staging, move.memory->get_type(), move.memory->get_element_count());
    const physical_step read = physical_ir::copy_device_to_host::create(
        operation, old_memory, staging, 0, 0, move.memory->get_element_count());
    const physical_step converted =
        converting ? physical_ir::convert_endianness_host::create(operation, old_device, staging)
                   : nullptr;
    const physical_step give = physical_ir::synchronize_device_to_device_release::create(
        operation, old_device, move.target, sync_id);
    const physical_step free_old = physical_ir::free_device_memory::create(operation, old_memory);

    auto moved_to = std::make_shared<device_memory>(move.target);
    move.placed.made(moved_to);
    const physical_step allocate_device = physical_ir::allocate_device_memory::create(
        operation, moved_to, old_memory->get_type(), old_memory->get_size());
    const physical_step take = physical_ir::synchronize_device_to_device_acquire::create(
        operation, old_device, move.target, sync_id);
    const physical_step write = physical_ir::copy_host_to_device::create(
        operation, staging, moved_to, 0, 0, old_memory->get_size());
    const physical_step free_staging =
        physical_ir::free_host_memory::create(operation, move.target, staging);

    if (converting)
        move.placed.chain({allocate_host, read, converted, give, free_old});
    else
        move.placed.chain({allocate_host, read, give, free_old});
    move.placed.chain({allocate_device, take, write, free_staging});

    memory_state moved = move.state;
    moved.set_device_memory(moved_to);
    moved.set_little_endian(target_little);
    move.placed.record(move.memory, moved);
    replacements[move.memory] = moved_to;

    // The move holds only when both copies (and the conversion) succeeded. Otherwise the data
    // is still on the old device unless its memory was freed, and then in staging.
    move.placed.on_failure([memory = move.memory, back = move.state, read, converted, write,
                            free_old, staging, target_little](memory_state_table& table) mutable {
        const bool staged = succeeded(*read) && (converted == nullptr || succeeded(*converted));
        if (staged && succeeded(*write))
            return;
        if (succeeded(*free_old)) {
            back.set_host_memory(staging);
            back.set_little_endian(target_little);
        }
        table.insert_or_assign(memory, back);
    });
    return write;
}

}  // namespace

void place_kernel_call(placement& placed, const logical_ir::kernel& request) {
    const auto library_kernel = request.library_kernel();
    if (library_kernel == nullptr)
        throw std::logic_error("Attempting to call a kernel that does not exist.");
    const auto target = library_kernel->device();

    library_to_device_memory replacements(10);
    std::vector<physical_step> last_steps;
    for (const auto& memory : request.argument_capture().get_library_memory()) {
        const memory_state state = placed.state_of(memory);
        const kernel_move move{placed, memory, state, target};
        if (state.has_host_memory())
            last_steps.push_back(move_from_host(move, replacements));
        else if (state.device_memory()->get_device() != target)
            last_steps.push_back(move_between_devices(move, replacements));
        else
            replacements[memory] = state.device_memory();
    }

    kernel_argument_capture capture = request.argument_capture();
    capture.replace_library_memory(replacements);
    const physical_step call = physical_ir::kernel::create(
        placed.operation(), target, library_kernel, capture, request.work_dim(),
        request.global_offset(), request.global_size(), request.local_size());
    placed.insert(call);
    for (const auto& step : last_steps)
        placed.order(step, call);
}

}  // namespace norvel::talvo::library
