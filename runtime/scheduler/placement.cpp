/*
 * Implements placement's bookkeeping. record and forget append to an ordered change list, and
 * state_of and is_tracked read that list before falling back to the shared table. apply_changes
 * replays the list onto a table. correct_after_failure runs the registered corrections and then
 * frees made memory that no record names. The placement holds references to the device list, the
 * table and the sync counter, so those must outlive it.
 */
#include "scheduler/placement.h"

#include <algorithm>
#include <stdexcept>

#include "objects/device_memory.h"
#include "objects/host_memory.h"
#include "scheduler/logical_operation.h"

namespace norvel::talvo::library {

namespace {

// Scans every record, so the cost grows with the size of the table.
bool kept(const memory_state_table& table, const std::shared_ptr<host_memory>& memory) {
    return std::any_of(table.begin(), table.end(),
                       [&](const auto& entry) { return entry.second.host_memory() == memory; });
}

bool kept(const memory_state_table& table, const std::shared_ptr<device_memory>& memory) {
    return std::any_of(table.begin(), table.end(),
                       [&](const auto& entry) { return entry.second.device_memory() == memory; });
}

// Frees what still holds storage that no record keeps.
template <typename Memory>
void free_unkept(const memory_state_table& table,
                 const std::vector<std::shared_ptr<Memory>>& made) {
    for (const auto& memory : made)
        if (memory->holds_storage() && !kept(table, memory))
            memory->free();
}

}  // namespace

bool succeeded(const physical_ir::physical_operation& step) {
    return step.is_complete() && step.get_error() == nullptr;
}

placement::placement(std::shared_ptr<logical_ir::logical_operation> operation,
                     const std::vector<std::shared_ptr<library_device>>& devices,
                     const memory_state_table& table, std::uint64_t& last_sync_id)
    : operation_(std::move(operation)),
      devices_(devices),
      table_(table),
      last_sync_id_(last_sync_id) {}

memory_state placement::state_of(const std::shared_ptr<library_memory>& memory) const {
    // Searches from the newest change back, so the latest change for this object decides: after
    // record(m, a) and then record(m, b), the result is b.
    const auto change = std::find_if(changes_.rbegin(), changes_.rend(),
                                     [&](const auto& entry) { return entry.first == memory; });
    if (change != changes_.rend() && change->second.has_value())
        return *change->second;
    const auto found = table_.find(memory);
    // A change found with no state means this request forgot the object; that case throws even
    // when the table still holds a record for it.
    if (change != changes_.rend() || found == table_.end())
        throw std::logic_error("Could not find the last memory state in the tracking table.");
    return found->second;
}

bool placement::is_tracked(const std::shared_ptr<library_memory>& memory) const {
    const auto change = std::find_if(changes_.rbegin(), changes_.rend(),
                                     [&](const auto& entry) { return entry.first == memory; });
    // The latest change decides here too: a forget makes the object untracked whatever the table
    // holds.
    if (change != changes_.rend())
        return change->second.has_value();
    return table_.contains(memory);
}

void placement::record(const std::shared_ptr<library_memory>& memory, const memory_state& state) {
    changes_.emplace_back(memory, state);
}

void placement::forget(const std::shared_ptr<library_memory>& memory) {
    changes_.emplace_back(memory, std::nullopt);
}

void placement::on_failure(std::function<void(memory_state_table&)> correction) {
    corrections_.push_back(std::move(correction));
}

void placement::made(std::shared_ptr<host_memory> memory) {
    made_host_.push_back(std::move(memory));
}

void placement::made(std::shared_ptr<device_memory> memory) {
    made_device_.push_back(std::move(memory));
}

void placement::chain(std::initializer_list<physical_step> steps) {
    for (const auto& step : steps)
        graph_.insert_node(step);
    // Points into the initializer list's storage, which lives until the call returns; for {a, b,
    // c} the edges are a to b and b to c.
    const physical_step* previous = nullptr;
    for (const auto& step : steps) {
        if (previous != nullptr)
            graph_.insert_edge(*previous, step);
        previous = &step;
    }
}

void placement::apply_changes(memory_state_table& table) const {
    // Replayed in the order made, so a later change to the same object overrides an earlier one,
    // and a forget after a record erases it.
    for (const auto& [memory, state] : changes_) {
        if (state.has_value())
            table.insert_or_assign(memory, *state);
        else
            table.erase(memory);
    }
}

void placement::correct_after_failure(memory_state_table& table) const {
    for (const auto& correction : corrections_)
        correction(table);
    // Runs after the corrections, so whether made memory counts as kept depends on the table as
    // the corrections left it.
    free_unkept(table, made_host_);
    free_unkept(table, made_device_);
}

}  // namespace norvel::talvo::library
