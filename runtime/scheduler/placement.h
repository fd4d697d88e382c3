// One request being placed: the graph of physical steps it becomes, the record changes it
// implies (applied only once the graph is handed to the devices, so a refused graph changes
// nothing), and the corrections to make when the request fails while it runs.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "scheduler/memory_state.h"
#include "scheduler/physical_dag.h"

namespace norvel::talvo::library {

class library_device;

namespace logical_ir {
class logical_operation;
}

using physical_step = std::shared_ptr<physical_ir::physical_operation>;

// The byte order of data in host memory as the application reads and writes it.
inline constexpr bool host_little_endian = std::endian::native == std::endian::little;

// Finished without an error of its own or inherited from a failed step before it.
bool succeeded(const physical_ir::physical_operation& step);

class placement {
public:
    placement(std::shared_ptr<logical_ir::logical_operation> operation,
              const std::vector<std::shared_ptr<library_device>>& devices,
              const memory_state_table& table, std::uint64_t& last_sync_id);

    const std::shared_ptr<logical_ir::logical_operation>& operation() const { return operation_; }
    // The device whose worker runs the steps that touch only host memory.
    const std::shared_ptr<library_device>& first_device() const { return devices_.front(); }
    const physical_dag& graph() const { return graph_; }

    // The record as this request leaves it so far: its own change, else the table's. A memory
    // object with no record throws std::logic_error.
    memory_state state_of(const std::shared_ptr<library_memory>& memory) const;
    bool is_tracked(const std::shared_ptr<library_memory>& memory) const;
    void record(const std::shared_ptr<library_memory>& memory, const memory_state& state);
    void forget(const std::shared_ptr<library_memory>& memory);
    // Run on the table after the request has completed with an error.
    void on_failure(std::function<void(memory_state_table&)> correction);
    // Memory this request makes for its own steps (staging, the new place of a move). After a
    // failure, whatever of it holds storage but no record names is freed: nothing can reach
    // it any more.
    void made(std::shared_ptr<host_memory> memory);
    void made(std::shared_ptr<device_memory> memory);

    // The identifier of a new hand-over between two devices.
    std::uint64_t next_sync_id() { return ++last_sync_id_; }

    // Inserts the steps in order, then an edge from each to the next.
    void chain(std::initializer_list<physical_step> steps);
    void insert(const physical_step& step) { graph_.insert_node(step); }
    void order(const physical_step& before, const physical_step& after) {
        graph_.insert_edge(before, after);
    }

    void apply_changes(memory_state_table& table) const;
    // The corrections, then the freeing of what the request made and no record kept. Runs
    // once every step has finished, so no worker touches that memory any more.
    void correct_after_failure(memory_state_table& table) const;

private:
    std::shared_ptr<logical_ir::logical_operation> operation_;
    const std::vector<std::shared_ptr<library_device>>& devices_;
    const memory_state_table& table_;
    std::uint64_t& last_sync_id_;
    physical_dag graph_;
    // In the order made; an empty state removes the record.
    std::vector<std::pair<std::shared_ptr<library_memory>, std::optional<memory_state>>> changes_;
    std::vector<std::function<void(memory_state_table&)>> corrections_;
    std::vector<std::shared_ptr<host_memory>> made_host_;
    std::vector<std::shared_ptr<device_memory>> made_device_;
};

}  // namespace norvel::talvo::library
