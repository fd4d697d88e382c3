// Allocation, free and fill: a new object starts in host memory; the others work wherever the
// contents are, the host-only steps on the first device's worker.
#include <memory>
#include <stdexcept>

#include "devices/library_device.h"
#include "objects/byte_order.h"
#include "objects/host_memory.h"
#include "objects/library_memory.h"
#include "scheduler/physical_kinds.h"
#include "scheduler/placement_rules.h"

namespace norvel::talvo::library {
namespace {

std::shared_ptr<library_memory> existing(std::shared_ptr<library_memory> memory) {
    if (memory == nullptr)
        throw std::logic_error("Could not find the last memory state in the tracking table.");
    return memory;
}

}  // namespace

void place_allocation(placement& placed, const logical_ir::allocate_memory& request) {
    const auto memory = existing(request.memory());
    if (placed.is_tracked(memory))
        throw std::logic_error(
            "Last memory state already exists in the tracking table, but it should not.");
    auto host = std::make_shared<host_memory>();
    placed.insert(
        physical_ir::allocate_host_memory::create(placed.operation(), placed.first_device(), host,
                                                  memory->get_type(), memory->get_element_count()));
    memory_state state;
    state.set_host_memory(host);
    placed.record(memory, state);
    // An allocation that failed on the device leaves no object for a handle to name.
    placed.on_failure([memory](memory_state_table& table) { table.erase(memory); });
}

void place_free(placement& placed, const logical_ir::free_memory& request) {
    const auto memory = request.memory();
    const memory_state state = placed.state_of(memory);
    if (state.has_host_memory())
        placed.insert(physical_ir::free_host_memory::create(
            placed.operation(), placed.first_device(), state.host_memory()));
    else
        placed.insert(
            physical_ir::free_device_memory::create(placed.operation(), state.device_memory()));
    placed.forget(memory);
}

void place_fill(placement& placed, const logical_ir::fill& request) {
    const auto memory = request.memory();
    const memory_state state = placed.state_of(memory);
    // A host step writes the value as given, a device step in its device's order; the value
    // must land in the order the contents are held in.
    auto value = request.value();
    const bool written_little = state.has_host_memory()
                                    ? host_little_endian
                                    : state.device_memory()->get_device()->endian_little();
    if (written_little != state.little_endian())
        swap_element_bytes(value.data(), memory->get_type(), 0, 1);
    if (state.has_host_memory())
        placed.insert(physical_ir::fill_on_host::create(placed.operation(), placed.first_device(),
                                                        state.host_memory(), value,
                                                        request.start_position(), request.count()));
    else
        placed.insert(physical_ir::fill_on_device::create(placed.operation(), state.device_memory(),
                                                          value, request.start_position(),
                                                          request.count()));
}

}  // namespace norvel::talvo::library
