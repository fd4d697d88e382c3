/*
 * Splits a physical graph into pieces that each run on one device. It first groups the nodes by
 * their device, then takes the weakly connected components of each group's subgraph.
 */
#include "scheduler/physical_dag.h"

#include <cstddef>
#include <unordered_map>

namespace norvel::talvo::library {

std::vector<physical_dag> find_device_subgraphs(const physical_dag& graph) {
    std::unordered_map<library_device*, std::size_t> device_index;
    std::vector<std::vector<std::shared_ptr<physical_ir::physical_operation>>> device_nodes;
    for (const auto& node : graph.nodes()) {
        // try_emplace gives each new device the next index in the order graph.nodes() yields their
        // first node, so the pieces come out grouped by device in that order.
        const auto [found, inserted] =
            device_index.try_emplace(node->device().get(), device_nodes.size());
        if (inserted)
            device_nodes.emplace_back();
        device_nodes[found->second].push_back(node);
    }
    std::vector<physical_dag> pieces;
    for (const auto& selection : device_nodes)
        for (auto& component : find_disjoint_subgraphs(physical_dag(graph, selection)))
            pieces.push_back(std::move(component));
    return pieces;
}

}  // namespace norvel::talvo::library
