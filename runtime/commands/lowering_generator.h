// The generator every version's lowering passes to expand_dag, written once over the binding's
// traits: the command sequence of one physical operation, by its kind (the first kind that
// matches, in the order below). Included by the lowering's source only.
#pragma once

#include <memory>
#include <stdexcept>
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
    if constexpr (Traits::index >= quarn::generic::v1_2) {
        const auto value = fill->value();
        const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
        return {generic::fill_on_device<Traits>::make(
            parent, fill->memory(), std::vector<unsigned char>(bytes, bytes + value.size()),
            fill->start_position(), fill->count())};
    } else {
        auto staging = std::make_shared<host_memory>();
        staging->set_allocation(fill->memory()->get_type(), fill->count());
        return {host_function_call::make(parent, fill_staging_step(staging, fill)),
                generic::copy_host_to_device<Traits>::make(parent, staging, 0, fill->memory(),
                                                           fill->start_position(), fill->count()),
                host_function_call::make_cleanup(parent, free_staging_step(staging))};
    }
}

template <typename Kind>
std::shared_ptr<Kind> as(const std::shared_ptr<physical_ir::physical_operation>& operation) {
    return std::dynamic_pointer_cast<Kind>(operation);
}

template <typename Traits>
sequence generate_device_command_sequence(
    std::shared_ptr<physical_ir::physical_operation> operation) {
    using namespace physical_ir;
    const auto& op = operation;
    if (auto step = as<allocate_device_memory>(op))
        return {host_function_call::make(op, allocate_device_memory_step(step))};
    if (auto step = as<allocate_host_memory>(op))
        return {host_function_call::make(op, allocate_host_memory_step(step))};
    if (auto step = as<free_host_memory>(op))
        return {host_function_call::make(op, free_host_memory_step(step))};
    if (auto step = as<free_device_memory>(op))
        return {host_function_call::make(op, free_device_memory_step(step))};
    if (auto step = as<physical_ir::fill_on_device>(op))
        return lower_device_fill<Traits>(op, step);
    if (auto step = as<fill_on_host>(op))
        return {host_function_call::make(op, fill_on_host_step(step))};
    if (auto step = as<physical_ir::kernel>(op))
        return {generic::nd_range_kernel<Traits>::make(
            op, step->library_kernel(), step->argument_capture(), step->work_dim(),
            step->global_offset(), step->global_size(), step->local_size())};
    if (auto step = as<physical_ir::copy_same_device>(op))
        return {generic::copy_same_device<Traits>::make(op, step->src(), step->src_start_position(),
                                                        step->dest(), step->dest_start_position(),
                                                        step->count())};
    if (auto step = as<physical_ir::copy_host_to_device>(op))
        return {generic::copy_host_to_device<Traits>::make(
            op, step->src(), step->src_start_position(), step->dest(), step->dest_start_position(),
            step->count())};
    if (auto step = as<physical_ir::copy_device_to_host>(op))
        return {generic::copy_device_to_host<Traits>::make(
            op, step->src(), step->src_start_position(), step->dest(), step->dest_start_position(),
            step->count())};
    if (auto step = as<copy_host_to_host>(op))
        return {host_function_call::make(op, copy_host_to_host_step(step))};
    if (auto step = as<convert_endianness_host>(op))
        return {host_function_call::make(op, convert_endianness_host_step(step))};
    if (auto step = as<synchronize_device_to_device_release>(op))
        return {synchronization_release::make(op, step->release_device(), step->acquire_device(),
                                              step->sync_id())};
    if (auto step = as<synchronize_device_to_device_acquire>(op))
        return {synchronization_acquire::make(op, step->release_device(), step->acquire_device(),
                                              step->sync_id())};
    throw std::logic_error("Unknown physical IR node type.");
}

}  // namespace norvel::talvo::library::device_ir
