// The graph template: insertion rules, sorting, components, the split by device and the
// expansion of physical operations into command chains. Orders follow insertion, never hashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "operation_levels.h"
#include "scheduler/dag_expansion.h"
#include "scheduler/physical_kinds.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using node = std::shared_ptr<std::string>;
using graph = dag<node>;

// Each call makes a new string object, so two nodes with the same text are still different nodes
// to the graph.
node named(const char* name) {
    return std::make_shared<std::string>(name);
}

// Dereferences each node to its text and keeps the order.
std::vector<std::string> names(const std::vector<node>& nodes) {
    std::vector<std::string> result;
    for (const auto& each : nodes)
        result.push_back(*each);
    return result;
}

// topological_sort lists each node after its successors, so the reversed list puts every node
// before them. For example, edges A→B and B→X sort as X, B, A and come out as A, B, X.
std::vector<std::string> execution_order(const graph& g) {
    auto order = names(g.topological_sort());
    std::reverse(order.begin(), order.end());
    return order;
}

// The same message is raised by insert_edge, successors, the subgraph constructor and
// find_device_subgraphs whenever a node is not in the graph.
const char* const missing_node = "DAG node does not exist, but it was expected to exist.";

// With no nodes, expand_dag calls neither the generator nor the callback and returns an empty
// command graph.
TEST(DagTest, AnEmptyGraphSortsSplitsAndExpandsToNothing) {
    const graph empty;
    EXPECT_TRUE(empty.topological_sort().empty());
    EXPECT_TRUE(find_disjoint_subgraphs(empty).empty());
    bool called = false;
    const auto commands = expand_dag<std::string>(
        physical_dag{}, [](auto) { return command_sequence<std::string>{}; },
        [&](auto, const auto&) { called = true; });
    EXPECT_TRUE(commands.nodes().empty());
    EXPECT_FALSE(called);
}

// A second insert of the same pointer is ignored, while "x" is a new pointer and counts. Edges and
// lookups involving b fail until b is inserted, and repeating an edge fails.
TEST(DagTest, InsertionKeepsOneCopyAndRefusesWhatIsMissingOrRepeated) {
    graph g;
    const auto a = named("a");
    const auto b = named("b");
    g.insert_node(a);
    g.insert_node(std::make_shared<std::string>("x"));
    g.insert_node(a);
    EXPECT_EQ(g.nodes().size(), 2u);
    EXPECT_EQ(message_of<std::logic_error>([&] { g.insert_edge(a, b); }), missing_node);
    EXPECT_EQ(message_of<std::logic_error>([&] { g.insert_edge(b, a); }), missing_node);
    EXPECT_EQ(message_of<std::logic_error>([&] { g.successors(b); }), missing_node);
    g.insert_node(b);
    g.insert_edge(a, b);
    EXPECT_EQ(message_of<std::logic_error>([&] { g.insert_edge(a, b); }),
              "Attempting to insert an edge into the DAG that already exists.");
    EXPECT_EQ(g.edges().size(), 1u);
    EXPECT_EQ(g.successors(a), std::vector<node>{b});
    EXPECT_EQ(g.predecessors(b), std::vector<node>{a});
}

// insert_edge does not check for cycles; a self-loop is rejected only when sorting.
TEST(DagTest, ACycleIsAcceptedByInsertionAndRefusedBySorting) {
    const char* const cycle =
        "Attempting to perform a topological sort on a graph that is not a DAG, because it "
        "contains cycles.";
    graph self;
    const auto a = named("a");
    self.insert_node(a);
    self.insert_edge(a, a);
    EXPECT_EQ(message_of<std::logic_error>([&] { self.topological_sort(); }), cycle);

    graph loop;
    const auto b = named("b");
    const auto c = named("c");
    for (const auto& each : {a, b, c})
        loop.insert_node(each);
    loop.insert_edge(a, b);
    loop.insert_edge(b, c);
    loop.insert_edge(c, a);
    bool has_cycle = false;
    // depth_first_search reports a cycle through its flag instead of throwing.
    loop.depth_first_search(has_cycle, [](node) {});
    EXPECT_TRUE(has_cycle);
    EXPECT_EQ(message_of<std::logic_error>([&] { loop.topological_sort(); }), cycle);
}

// std::sort orders the pointers by address, so next_permutation then visits all six insertion
// orders. Each is tried with A's two edges added in both orders, which makes twelve graphs.
TEST(DagTest, SortingPutsEveryNodeBeforeItsSuccessorsWhateverTheInsertionOrder) {
    const auto a = named("A");
    const auto b = named("B");
    const auto x = named("X");
    std::array<node, 3> order{a, b, x};
    std::sort(order.begin(), order.end());
    do {
        for (const bool a_to_x_first : {false, true}) {
            graph g;
            for (const auto& each : order)
                g.insert_node(each);
            if (a_to_x_first)
                g.insert_edge(a, x);
            g.insert_edge(a, b);
            if (!a_to_x_first)
                g.insert_edge(a, x);
            g.insert_edge(b, x);
            EXPECT_EQ(execution_order(g), (std::vector<std::string>{"A", "B", "X"}));
            std::map<std::string, int> visits;
            // The flag starts as true, so the check below proves that the search sets it to false.
            bool has_cycle = true;
            g.depth_first_search(has_cycle, [&](node n) { ++visits[*n]; });
            EXPECT_FALSE(has_cycle);
            // X is reached both from A and through B, yet it is visited once.
            EXPECT_EQ(visits, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"X", 1}}));
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// With no edges, the sort keeps insertion order, and each node is its own component in that order.
// So the fourth component, index 3, holds "a".
TEST(DagTest, IndependentNodesKeepTheirInsertionOrder) {
    graph g;
    for (const char* each : {"q", "c", "x", "a", "m", "b"})
        g.insert_node(named(each));
    EXPECT_EQ(names(g.topological_sort()),
              (std::vector<std::string>{"q", "c", "x", "a", "m", "b"}));
    const auto components = find_disjoint_subgraphs(g);
    ASSERT_EQ(components.size(), 6u);
    EXPECT_EQ(names(components[3].nodes()), std::vector<std::string>{"a"});
}

// The chains are inserted interleaved. Each component gathers its chain's nodes in insertion order
// and keeps its edges.
TEST(DagTest, ComponentsAreTheWeaklyConnectedParts) {
    const auto a1 = named("a1");
    const auto a2 = named("a2");
    const auto b1 = named("b1");
    const auto b2 = named("b2");
    graph two_chains;
    for (const auto& each : {a1, b1, a2, b2})
        two_chains.insert_node(each);
    two_chains.insert_edge(a1, a2);
    two_chains.insert_edge(b1, b2);
    const auto apart = find_disjoint_subgraphs(two_chains);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(names(apart[0].nodes()), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(apart[0].successors(a1), std::vector<node>{a2});
    EXPECT_EQ(names(apart[1].nodes()), (std::vector<std::string>{"b1", "b2"}));

    // joined is an independent copy; the second pass expects three edges, which would be four if
    // the first pass's edge had stayed in two_chains. Either edge direction merges the chains into
    // one component.
    for (const bool forward : {true, false}) {
        graph joined = two_chains;
        if (forward)
            joined.insert_edge(a2, b1);
        else
            joined.insert_edge(b2, a1);
        const auto together = find_disjoint_subgraphs(joined);
        ASSERT_EQ(together.size(), 1u);
        EXPECT_EQ(together[0].edges().size(), 3u);
    }
}

TEST(DagTest, ASubgraphNeedsEverySuccessorAndDropsEdgesFromOutside) {
    const auto a = named("a");
    const auto b = named("b");
    const auto c = named("c");
    graph g;
    for (const auto& each : {a, b, c})
        g.insert_node(each);
    g.insert_edge(a, b);
    g.insert_edge(b, c);
    // {b, c} is accepted because c, b's only successor, is inside the set. The edge from a is
    // dropped, leaving b with no predecessors. {a} is refused because its successor b is outside.
    const graph tail(g, {b, c});
    EXPECT_EQ(tail.nodes().size(), 2u);
    EXPECT_TRUE(tail.predecessors(b).empty());
    EXPECT_EQ(message_of<std::logic_error>([&] { graph(g, {a}); }), missing_node);
}

// After the move, the source graph reports no nodes and still accepts inserts.
TEST(DagTest, AMovedFromGraphIsEmptyAndUsable) {
    graph g;
    g.insert_node(named("a"));
    graph moved(std::move(g));
    EXPECT_EQ(moved.nodes().size(), 1u);
    EXPECT_TRUE(g.nodes().empty());  // NOLINT(bugprone-use-after-move)
    g.insert_node(named("b"));
    EXPECT_EQ(g.nodes().size(), 1u);
}

// Two fake devices and one logical parent; step_on makes a free_host_memory physical operation on
// the given device.
struct physical_graph_fixture {
    std::shared_ptr<fake_device> first = std::make_shared<fake_device>();
    std::shared_ptr<fake_device> second = std::make_shared<fake_device>();
    std::shared_ptr<logical_ir::logical_operation> parent = make_waiting_parent();

    std::shared_ptr<physical_ir::physical_operation> step_on(
        const std::shared_ptr<fake_device>& device) const {
        return physical_ir::free_host_memory::create(parent, device,
                                                     std::make_shared<host_memory>());
    }
};

// a1→a2 and b1→b2 form chains, and a3 stands alone. In this case, both pieces of the first device
// come before the second device's piece, and each piece keeps insertion order.
TEST(DagTest, TheSplitByDeviceGivesOneDevicePiecesAndRefusesEdgesBetweenDevices) {
    const physical_graph_fixture f;
    const auto a1 = f.step_on(f.first);
    const auto a2 = f.step_on(f.first);
    const auto b1 = f.step_on(f.second);
    const auto b2 = f.step_on(f.second);
    const auto a3 = f.step_on(f.first);
    physical_dag g;
    for (const auto& each : {a1, b1, a2, b2, a3})
        g.insert_node(each);
    g.insert_edge(a1, a2);
    g.insert_edge(b1, b2);
    const auto pieces = find_device_subgraphs(g);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].nodes(),
              (std::vector<std::shared_ptr<physical_ir::physical_operation>>{a1, a2}));
    EXPECT_EQ(pieces[1].nodes(), std::vector<std::shared_ptr<physical_ir::physical_operation>>{a3});
    EXPECT_EQ(pieces[2].nodes(),
              (std::vector<std::shared_ptr<physical_ir::physical_operation>>{b1, b2}));

    // An edge between devices makes the split fail with the same missing-node message that the
    // subgraph constructor gives.
    g.insert_edge(a2, b1);
    EXPECT_EQ(message_of<std::logic_error>([&] { find_device_subgraphs(g); }), missing_node);
}

using command = std::shared_ptr<std::string>;

// p yields two commands and q yields one. Every generate call happens before any callback, in node
// order. Commands within a sequence are chained, and the edge p→q links p's last command, p2, to
// q's first, q1: two edges in all.
TEST(DagTest, ExpansionChainsEachSequenceLinksLastToFirstAndCallsBackAfterwards) {
    const physical_graph_fixture f;
    const auto p = f.step_on(f.first);
    const auto q = f.step_on(f.first);
    physical_dag g;
    g.insert_node(p);
    g.insert_node(q);
    g.insert_edge(p, q);
    std::map<std::shared_ptr<physical_ir::physical_operation>, command_sequence<std::string>> made{
        {p, {named("p1"), named("p2")}}, {q, {named("q1")}}};
    std::vector<std::string> events;
    const auto commands = expand_dag<std::string>(
        g,
        [&](std::shared_ptr<physical_ir::physical_operation> op) {
            events.push_back("generate " + *made.at(op).front());
            return made.at(op);
        },
        [&](std::shared_ptr<physical_ir::physical_operation> op,
            const command_sequence<std::string>& sequence) {
            // The callback gets exactly the sequence the generator returned for that operation.
            EXPECT_EQ(sequence, made.at(op));
            events.push_back("callback " + *sequence.front());
        });
    EXPECT_EQ(events, (std::vector<std::string>{"generate p1", "generate q1", "callback p1",
                                                "callback q1"}));
    EXPECT_EQ(names(commands.nodes()), (std::vector<std::string>{"p1", "p2", "q1"}));
    EXPECT_EQ(commands.successors(made[p][0]), std::vector<command>{made[p][1]});
    EXPECT_EQ(commands.successors(made[p][1]), std::vector<command>{made[q][0]});
    EXPECT_EQ(commands.edges().size(), 2u);
}

// The second operation gets an empty sequence. Because callbacks run only after all generation,
// none of them runs before the throw.
TEST(DagTest, AnEmptySequenceStopsTheExpansionBeforeAnyCallback) {
    const physical_graph_fixture f;
    physical_dag g;
    g.insert_node(f.step_on(f.first));
    g.insert_node(f.step_on(f.first));
    int generated = 0;
    bool called = false;
    EXPECT_EQ(message_of<std::logic_error>([&] {
                  expand_dag<std::string>(
                      g,
                      [&](auto) {
                          return ++generated == 1 ? command_sequence<std::string>{named("c")}
                                                  : command_sequence<std::string>{};
                      },
                      [&](auto, const auto&) { called = true; });
              }),
              "DAG conversion requires that replacement set be non-empty.");
    EXPECT_FALSE(called);
    // A null argument leaves the function object empty, and calling it for the graph's first node
    // throws std::bad_function_call.
    EXPECT_THROW(expand_dag<std::string>(g, nullptr, nullptr), std::bad_function_call);
}

}  // namespace
}  // namespace norvel::talvo::library
