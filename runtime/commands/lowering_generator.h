// The generator every version's lowering passes to expand_dag, written once over the binding's
// traits: the command sequence of one physical operation, by its kind, one case for each kind
// of physical_kinds. Included by the lowering's source only.
#pragma once

#include <memory>
#include <vector>

#include "commands/copy_commands.h"
#include "commands/fill_on_device.h"
#include "commands/host_steps.h"
#include "commands/nd_range_kernel.h"
#include "commands/synchronization_commands.h"
#include "scheduler/dag_expansion.h"
#include "scheduler/physical_kinds.h"

namespace norvel::talvo::library::device_ir {

using sequence = command_sequence<device_command>;

// 1.0 and 1.1 have no buffer fill: the value goes into staging host memory of the target's
// type and the fill's count, which is copied to the device and released again, after a
// failure too.
template <typename Traits>
sequence lower_device_fill(const std::shared_ptr<physical_ir::physical_operation>& parent,
                           const std::shared_ptr<physical_ir::fill_on_device>& fill) {
    // Any version whose index is at least that of 1.2 lowers to one native fill command.
    if constexpr (Traits::index >= quarn::generic::v1_2) {
        const auto value = fill->value();
        // The value's std::byte storage is read as unsigned char to build the byte vector the fill
        // command takes; the bytes are copied as they are, with no byte swap at lowering.
        const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
        return {generic::fill_on_device<Traits>::make(
            parent, fill->memory(), std::vector<unsigned char>(bytes, bytes + value.size()),
            fill->start_position(), fill->count())};
    } else {
        // The staging memory is only described here, by type and count; its storage is allocated
        // by the staging fill step when the worker runs it.
        auto staging = std::make_shared<host_memory>();
        // Same element type and count as the fill. For example, a fill of 8 elements from position
        // 16 stages 8 elements, which the copy then writes to target positions 16 to 23.
        staging->set_allocation(fill->memory()->get_type(), fill->count());
        // Three commands in order: allocate and fill the staging memory, copy it from position 0
        // onto the fill's range, then free it in a cleanup. All three share one staging object and
        // have the fill as parent.
        return {host_function_call::make(parent, fill_staging_step(staging, fill)),
                generic::copy_host_to_device<Traits>::make(parent, staging, 0, fill->memory(),
                                                           fill->start_position(), fill->count()),
                host_function_call::make_cleanup(parent, free_staging_step(staging))};
    }
}

// Maps one physical operation to its command sequence by kind, and each command keeps the
// operation as its parent. Every kind gives a one-command sequence except a device fill below 1.2,
// which gives three.
template <typename Traits>
sequence generate_device_command_sequence(
    std::shared_ptr<physical_ir::physical_operation> operation) {
    using namespace physical_ir;
    const auto& op = operation;
    return physical_kinds::visit(
        op,
        kind_cases{
            [&](std::shared_ptr<allocate_device_memory> step) -> sequence {
                // Memory allocation and freeing become host function calls; the work happens when
                // the worker runs the call, not during lowering.
                return {host_function_call::make(op, allocate_device_memory_step(step))};
            },
            [&](std::shared_ptr<allocate_host_memory> step) -> sequence {
                return {host_function_call::make(op, allocate_host_memory_step(step))};
            },
            [&](std::shared_ptr<free_host_memory> step) -> sequence {
                return {host_function_call::make(op, free_host_memory_step(step))};
            },
            [&](std::shared_ptr<free_device_memory> step) -> sequence {
                return {host_function_call::make(op, free_device_memory_step(step))};
            },
            [&](std::shared_ptr<physical_ir::fill_on_device> step) -> sequence {
                // The version decides at compile time between a native fill and the staged
                // sequence.
                return lower_device_fill<Traits>(op, step);
            },
            [&](std::shared_ptr<fill_on_host> step) -> sequence {
                return {host_function_call::make(op, fill_on_host_step(step))};
            },
            [&](std::shared_ptr<physical_ir::kernel> step) -> sequence {
                // The launch geometry and argument capture are copied into the command; the checks
                // on work_dim, offset and kernel type wait until execute runs on the worker.
                return {generic::nd_range_kernel<Traits>::make(
                    op, step->library_kernel(), step->argument_capture(), step->work_dim(),
                    step->global_offset(), step->global_size(), step->local_size())};
            },
            [&](std::shared_ptr<physical_ir::copy_same_device> step) -> sequence {
                // Each device copy maps field for field onto the version's copy command, in the
                // order the physical operation holds them: source, source position, destination,
                // destination position, count.
                return {generic::copy_same_device<Traits>::make(
                    op, step->src(), step->src_start_position(), step->dest(),
                    step->dest_start_position(), step->count())};
            },
            [&](std::shared_ptr<physical_ir::copy_host_to_device> step) -> sequence {
                return {generic::copy_host_to_device<Traits>::make(
                    op, step->src(), step->src_start_position(), step->dest(),
                    step->dest_start_position(), step->count())};
            },
            [&](std::shared_ptr<physical_ir::copy_device_to_host> step) -> sequence {
                return {generic::copy_device_to_host<Traits>::make(
                    op, step->src(), step->src_start_position(), step->dest(),
                    step->dest_start_position(), step->count())};
            },
            [&](std::shared_ptr<copy_host_to_host> step) -> sequence {
                // A copy between two host memories needs no OpenCL queue, so it runs as a host
                // step.
                return {host_function_call::make(op, copy_host_to_host_step(step))};
            },
            [&](std::shared_ptr<convert_endianness_host> step) -> sequence {
                return {host_function_call::make(op, convert_endianness_host_step(step))};
            },
            [&](std::shared_ptr<synchronize_device_to_device_release> step) -> sequence {
                // The release and the acquire lowered from a matching pair carry the same device
                // pair and sync_id, which is the tuple the acquiring device waits for.
                return {synchronization_release::make(op, step->release_device(),
                                                      step->acquire_device(), step->sync_id())};
            },
            [&](std::shared_ptr<synchronize_device_to_device_acquire> step) -> sequence {
                return {synchronization_acquire::make(op, step->release_device(),
                                                      step->acquire_device(), step->sync_id())};
            },
        },
        "Unknown physical IR node type.");
}

}  // namespace norvel::talvo::library::device_ir
