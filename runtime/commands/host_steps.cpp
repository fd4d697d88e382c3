/*
 * Turns each host-side physical operation into the callable that a host_function_call runs. The
 * lambda owns a shared pointer to the operation, or to the staging memory, so what it works on
 * stays alive as long as the command holds the function. Only the staging fill reads the command
 * it is handed, to find its device's byte order; every other step ignores it. A throw from any
 * memory call leaves the lambda, and host_function_call turns it into the command's error.
 */
#include "commands/host_steps.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "commands/copy_checks.h"
#include "commands/opencl_command_support.h"
#include "objects/byte_order.h"
#include "objects/data_types.h"

namespace norvel::talvo::library::device_ir {

using command_pointer = std::shared_ptr<device_command>;

host_function_call::function allocate_device_memory_step(
    std::shared_ptr<physical_ir::allocate_device_memory> operation) {
    return [operation = std::move(operation)](command_pointer) { operation->memory()->allocate(); };
}

host_function_call::function allocate_host_memory_step(
    std::shared_ptr<physical_ir::allocate_host_memory> operation) {
    return [operation = std::move(operation)](command_pointer) { operation->memory()->allocate(); };
}

host_function_call::function free_host_memory_step(
    std::shared_ptr<physical_ir::free_host_memory> operation) {
    return [operation = std::move(operation)](command_pointer) { operation->memory()->free(); };
}

host_function_call::function free_device_memory_step(
    std::shared_ptr<physical_ir::free_device_memory> operation) {
    return [operation = std::move(operation)](command_pointer) { operation->memory()->free(); };
}

host_function_call::function fill_on_host_step(
    std::shared_ptr<physical_ir::fill_on_host> operation) {
    return [operation = std::move(operation)](command_pointer) {
        operation->memory()->fill(operation->value(), operation->start_position(),
                                  operation->count());
    };
}

host_function_call::function copy_host_to_host_step(
    std::shared_ptr<physical_ir::copy_host_to_host> operation) {
    return [operation = std::move(operation)](command_pointer) {
        // Source and destination have their own start positions, but one count covers both ranges.
        operation->src()->copy_to(*operation->dest(), operation->src_start_position(),
                                  operation->dest_start_position(), operation->count());
    };
}

host_function_call::function convert_endianness_host_step(
    std::shared_ptr<physical_ir::convert_endianness_host> operation) {
    return [operation = std::move(operation)](command_pointer) {
        // Swaps the whole memory in place; no start or count is taken from the operation.
        swap_host_memory_bytes(*operation->memory());
    };
}

host_function_call::function fill_staging_step(
    std::shared_ptr<host_memory> staging, std::shared_ptr<physical_ir::fill_on_device> operation) {
    return [staging = std::move(staging),
            operation = std::move(operation)](const command_pointer& command) {
        // The copy after this step would refuse a range past the target's end; refused here,
        // nothing of the fill's count is allocated first.
        check_copy_capacity(*staging, 0, *operation->memory(), operation->start_position(),
                            operation->count());
        // Allocation waits until after the capacity check, so a refused range leaves the staging
        // memory unallocated.
        staging->allocate();
        // A copy of the value, so the swap below never touches the operation's own bytes.
        std::vector<std::byte> value = operation->value();
        // A value of the wrong size is refused by the fill below, and must not be swapped
        // beyond its end first.
        const bool one_element = value.size() == element_size(staging->get_type());
        // On a big-endian device the one-element value is swapped once here, so each of the count
        // copies below is already in device order; for example, a 4-byte int has its four bytes
        // reversed once before being repeated.
        if (!device_of(*command)->endian_little() && one_element)
            swap_element_bytes(value.data(), staging->get_type(), 0, 1);
        // Starts at staging position 0, and the staging memory was sized to the fill's count, so
        // staging element i maps onto target element start_position + i in the copy that follows.
        staging->fill(value, 0, operation->count());
    };
}

host_function_call::function free_staging_step(std::shared_ptr<host_memory> staging) {
    // Captured by the cleanup command, which runs behind a failure too; it shares the staging
    // object with the fill step and the copy.
    return [staging = std::move(staging)](command_pointer) { staging->free(); };
}

}  // namespace norvel::talvo::library::device_ir
