// Expansion of one device's graph of physical operations into its graph of device commands:
// the core of every version's lowering. Each operation becomes a chain of commands; an edge
// between two operations becomes an edge from the last command of the first to the first
// command of the second.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scheduler/physical_dag.h"

namespace norvel::talvo::library {

template <typename Command>
using command_sequence = std::vector<std::shared_ptr<Command>>;

template <typename Command>
using command_generator =
    std::function<command_sequence<Command>(std::shared_ptr<physical_ir::physical_operation>)>;

template <typename Command>
using command_sequence_callback = std::function<void(
    std::shared_ptr<physical_ir::physical_operation>, const command_sequence<Command>&)>;

// The generator must give at least one command per operation (an empty generator throws
// std::bad_function_call). Only once the whole command graph exists is the callback, if any,
// called for every operation with its sequence, in the graph's node order, so a callback that
// submits the operations never sees a half-built graph. A failure leaves the input untouched.
template <typename Command>
dag<std::shared_ptr<Command>> expand_dag(const physical_dag& graph,
                                         const command_generator<Command>& generator,
                                         const command_sequence_callback<Command>& callback) {
    using operation = std::shared_ptr<physical_ir::physical_operation>;
    dag<std::shared_ptr<Command>> commands;
    std::vector<std::pair<operation, command_sequence<Command>>> sequences;
    std::unordered_map<operation, std::size_t> sequence_of;
    sequences.reserve(graph.nodes().size());
    sequence_of.reserve(graph.nodes().size());
    for (const auto& node : graph.nodes()) {
        auto sequence = generator(node);
        if (sequence.empty())
            throw std::logic_error("DAG conversion requires that replacement set be non-empty.");
        for (const auto& command : sequence)
            commands.insert_node(command);
        for (std::size_t i = 1; i < sequence.size(); ++i)
            commands.insert_edge(sequence[i - 1], sequence[i]);
        sequence_of.emplace(node, sequences.size());
        sequences.emplace_back(node, std::move(sequence));
    }
    for (const auto& [from, to] : graph.edges())
        commands.insert_edge(sequences[sequence_of.at(from)].second.back(),
                             sequences[sequence_of.at(to)].second.front());
    if (callback)
        for (const auto& [node, sequence] : sequences)
            callback(node, sequence);
    return commands;
}

}  // namespace norvel::talvo::library
