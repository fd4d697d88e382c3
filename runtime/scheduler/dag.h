// A directed graph over shared pointers (physical operations, device commands), nodes told
// apart by the address of the object they own. Everything that walks it follows insertion
// order (nodes in the order inserted, a node's successors and predecessors in the order their
// edges were inserted), never the layout of a hash table, so sorting, splitting and expanding
// one graph always give the same result. Insertion does not test for cycles; the search does.
// Not synchronised: one thread owns a graph at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norvel::talvo::library {

template <typename Node>
class dag {
public:
    using edge = std::pair<Node, Node>;

    dag() = default;
    virtual ~dag() = default;
    dag(const dag&) = default;
    dag& operator=(const dag&) = default;
    dag(dag&& other) noexcept
        : nodes_(std::exchange(other.nodes_, {})),
          edges_(std::exchange(other.edges_, {})),
          adjacency_(std::exchange(other.adjacency_, {})) {}
    dag& operator=(dag&& other) noexcept {
        nodes_ = std::exchange(other.nodes_, {});
        edges_ = std::exchange(other.edges_, {});
        adjacency_ = std::exchange(other.adjacency_, {});
        return *this;
    }

    // The sub-graph of the whole graph induced by the selection, in selection order. Every
    // successor of a selected node must be selected too (else the missing-node error); edges
    // into the selection from outside are dropped.
    dag(const dag& whole, const std::vector<Node>& selection) {
        for (const auto& node : selection)
            insert_node(node);
        for (const auto& node : selection)
            for (const auto& successor : whole.successors(node))
                insert_edge(node, successor);
    }

    // A node already present is left as it is.
    void insert_node(const Node& node) {
        if (adjacency_.try_emplace(node).second)
            nodes_.push_back(node);
    }

    // Both ends must be present; an edge already present is refused. A refusal changes nothing.
    void insert_edge(const Node& from, const Node& to) {
        auto& from_adjacency = find(from);
        auto& to_adjacency = find(to);
        for (const auto& successor : from_adjacency.successors)
            if (successor == to)
                throw std::logic_error(
                    "Attempting to insert an edge into the DAG that already exists.");
        edges_.reserve(edges_.size() + 1);
        from_adjacency.successors.reserve(from_adjacency.successors.size() + 1);
        to_adjacency.predecessors.reserve(to_adjacency.predecessors.size() + 1);
        edges_.emplace_back(from, to);
        from_adjacency.successors.push_back(to);
        to_adjacency.predecessors.push_back(from);
    }

    void require_node(const Node& node) const { find(node); }
    std::vector<Node> successors(const Node& node) const { return find(node).successors; }
    std::vector<Node> predecessors(const Node& node) const { return find(node).predecessors; }

    const std::vector<Node>& nodes() const noexcept { return nodes_; }
    const std::vector<edge>& edges() const noexcept { return edges_; }

    // Depth first from every node in turn; the visitor sees each node once, after everything
    // reachable from it. On a cycle it sets has_cycle and stops early. An explicit stack keeps
    // the depth off the call stack.
    void depth_first_search(bool& has_cycle, const std::function<void(Node)>& visitor) const {
        enum class label { unvisited, in_progress, finished };
        has_cycle = false;
        std::unordered_map<Node, label> labels;
        labels.reserve(nodes_.size());
        for (const auto& node : nodes_)
            labels.emplace(node, label::unvisited);
        std::vector<Node> stack;
        for (const auto& root : nodes_) {
            if (labels.at(root) == label::unvisited)
                stack.push_back(root);
            while (!stack.empty()) {
                const Node node = stack.back();
                auto& node_label = labels.at(node);
                if (node_label == label::unvisited) {
                    node_label = label::in_progress;
                    for (const auto& successor : find(node).successors) {
                        const auto successor_label = labels.at(successor);
                        if (successor_label == label::in_progress) {
                            has_cycle = true;
                            return;
                        }
                        if (successor_label == label::unvisited)
                            stack.push_back(successor);
                    }
                } else if (node_label == label::in_progress) {
                    visitor(node);
                    node_label = label::finished;
                    stack.pop_back();
                } else {
                    stack.pop_back();
                }
            }
        }
    }

    // Every node after all of its successors (finishing order); reverse it to run the graph.
    std::vector<Node> topological_sort() const {
        std::vector<Node> order;
        order.reserve(nodes_.size());
        bool has_cycle = false;
        depth_first_search(has_cycle, [&order](Node node) { order.push_back(std::move(node)); });
        if (has_cycle)
            throw std::logic_error(
                "Attempting to perform a topological sort on a graph that is not a DAG, because "
                "it contains cycles.");
        return order;
    }

private:
    struct adjacency {
        std::vector<Node> successors;
        std::vector<Node> predecessors;
    };

    const adjacency& find(const Node& node) const {
        const auto found = adjacency_.find(node);
        if (found == adjacency_.end())
            throw std::logic_error("DAG node does not exist, but it was expected to exist.");
        return found->second;
    }
    adjacency& find(const Node& node) {
        return const_cast<adjacency&>(std::as_const(*this).find(node));
    }

    std::vector<Node> nodes_;
    std::vector<edge> edges_;
    std::unordered_map<Node, adjacency> adjacency_;
};

// The weakly connected components, numbered in the order of their first inserted node; each
// keeps its nodes in insertion order.
template <typename Node>
std::vector<dag<Node>> find_disjoint_subgraphs(const dag<Node>& graph) {
    std::unordered_map<Node, std::size_t> colours;
    colours.reserve(graph.nodes().size());
    for (const auto& node : graph.nodes())
        colours.emplace(node, 0);
    std::size_t colour_count = 0;
    std::vector<Node> stack;
    for (const auto& root : graph.nodes()) {
        if (colours.at(root) != 0)
            continue;
        const std::size_t colour = ++colour_count;
        stack.push_back(root);
        while (!stack.empty()) {
            const Node node = std::move(stack.back());
            stack.pop_back();
            auto& node_colour = colours.at(node);
            if (node_colour == colour)
                continue;
            if (node_colour != 0)
                throw std::logic_error(
                    "Impossible situation discovered in graph coloring algorithm.");
            node_colour = colour;
            for (auto& successor : graph.successors(node))
                stack.push_back(std::move(successor));
            for (auto& predecessor : graph.predecessors(node))
                stack.push_back(std::move(predecessor));
        }
    }
    std::vector<std::vector<Node>> members(colour_count);
    for (const auto& node : graph.nodes())
        members[colours.at(node) - 1].push_back(node);
    std::vector<dag<Node>> components;
    components.reserve(colour_count);
    for (const auto& selection : members)
        components.emplace_back(graph, selection);
    return components;
}

}  // namespace norvel::talvo::library
