// Dispatch of placed graphs to device objects of every OpenCL 1.x version, whose dispatchers
// record the command graphs they are given: one graph per connected piece, each operation
// counting exactly the commands made for it, and refusals before anything is queued.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands_scene.h"
#include "fake_device.h"
#include "scheduler/dispatch_operations.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

// Stores each command graph it is given instead of running it; release, start and shutdown do
// nothing.
class recording_dispatcher final : public device_work_dispatcher {
public:
    explicit recording_dispatcher(std::vector<command_dag>& graphs) : graphs_(graphs) {}
    void submit_dag(command_dag&& graph) override { graphs_.push_back(std::move(graph)); }
    void submit_release(std::shared_ptr<library_device>, std::shared_ptr<library_device>,
                        std::uint64_t, std::exception_ptr) override {}
    void start() override {}
    void shutdown() override {}

private:
    // Refers to the owning recorded_device's vector, which must outlive this dispatcher.
    std::vector<command_dag>& graphs_;
};

template <typename Traits>
struct recorded_device {
    // Declared before device so the vector exists by the time device's dispatcher refers to it.
    std::vector<command_dag> graphs;
    std::shared_ptr<library_device> device =
        std::make_shared<typename version_traits<Traits>::device>(
            version_traits<Traits>::all_devices().front());

    recorded_device() { device->set_dispatcher(std::make_unique<recording_dispatcher>(graphs)); }
};

// Adds a node with no edge, unlike chain_request::add, so tests can build their own edges or leave
// pieces apart.
template <typename Step>
std::shared_ptr<Step> in(physical_dag& graph, std::shared_ptr<Step> step) {
    graph.insert_node(step);
    return step;
}

template <typename Traits>
class DispatchTest : public ::testing::Test {
protected:
    // Runs the body in a child in front of the layer presenting this version; the test passes only
    // on exit status 0 with no signal.
    template <typename Body>
    static void in_child(const Body& body) {
        layer_child child;
        child.config().present_all(version_traits<Traits>::presented);
        const auto result = child.run([&] {
            child_checks checks;
            body(checks);
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_EQ(result.signal, 0) << result.output;
    }
};

TYPED_TEST_SUITE(DispatchTest, all_versions);

TYPED_TEST(DispatchTest, TwoChainsOnOneDeviceGiveTwoGraphsAndEachStepCountsItsCommands) {
    TestFixture::in_child([](child_checks& checks) {
        recorded_device<TypeParam> target;
        chain_request first;
        // The first chain allocates device memory, fills four bytes, then frees it.
        auto memory = first.allocate(target.device, 4);
        const auto fill = first.add(physical_ir::fill_on_device::create(
            first.logical, memory, std::vector<std::byte>(4), 0, 4));
        first.free(memory);
        chain_request second;
        auto host = std::make_shared<host_memory>();
        second.add(physical_ir::allocate_host_memory::create(second.logical, target.device, host,
                                                             uint32_type, 4));
        second.add(physical_ir::free_host_memory::create(second.logical, target.device, host));

        // Counts are set here by hand because dispatch_operations is called directly, not through
        // run.
        for (auto* request : {&first, &second}) {
            request->logical->set_physical_operation_count(request->steps.size());
            request->logical->set_submitted();
        }
        // The merged graph has two pieces on one device, unconnected to each other, and so must
        // produce two command graphs.
        physical_dag graph = first.graph;
        for (const auto& step : second.steps)
            graph.insert_node(step);
        graph.insert_edge(second.steps[0], second.steps[1]);
        dispatch_operations(graph);

        checks.expect(target.graphs.size() == 2, "one command graph per chain");
        // A fill is one command on 1.2 and later but three on earlier versions, so the total is 4
        // + 1 = 5 on 1.2 and 4 + 3 = 7 on 1.0 or 1.1.
        const std::size_t fill_commands = TypeParam::index >= quarn::generic::v1_2 ? 1 : 3;
        std::size_t commands_of_fill = 0;
        std::size_t commands = 0;
        for (const auto& commands_graph : target.graphs)
            for (const auto& command : commands_graph.nodes()) {
                ++commands;
                commands_of_fill += command->get_physical_operation() == fill ? 1 : 0;
            }
        checks.expect(commands == 4 + fill_commands, "one command per step, the fill's apart");
        checks.expect(commands_of_fill == fill_commands, "the fill's commands");

        // Every step completes exactly when its last command does: its count is its sequence's.
        for (auto& commands_graph : target.graphs)
            for (const auto& command : commands_graph.nodes()) {
                // Checked before each command completes, so a step finishing after only some of
                // its commands, such as one of the fill's three, fails here.
                checks.expect(!command->get_physical_operation()->is_complete(),
                              "a step waits for its last command");
                command->set_submitted();
                command->set_complete();
            }
        for (const auto* request : {&first, &second})
            for (const auto& step : request->steps)
                checks.expect(step->is_complete(), "every step complete");
    });
}

TYPED_TEST(DispatchTest, RefusalsComeBeforeAnythingIsQueuedUnlessAnEarlierPieceIsGone) {
    TestFixture::in_child([](child_checks& checks) {
        recorded_device<TypeParam> one;
        recorded_device<TypeParam> two;
        const auto logical =
            logical_ir::allocate_memory::create(std::make_shared<library_memory>(12, 1, "r"));
        const auto host_step = [&](const std::shared_ptr<library_device>& device) {
            return physical_ir::allocate_host_memory::create(
                logical, device, std::make_shared<host_memory>(), uint32_type, 1);
        };

        // An edge between steps on two different devices is refused, and neither device receives a
        // graph.
        physical_dag across;
        auto on_one = in(across, host_step(one.device));
        auto on_two = in(across, host_step(two.device));
        across.insert_edge(on_one, on_two);
        checks.expect(message_of([&] { dispatch_operations(across); }) ==
                          "DAG node does not exist, but it was expected to exist.",
                      "an edge between devices");
        checks.expect(one.graphs.empty() && two.graphs.empty(), "nothing queued");

        physical_dag unknown;
        in(unknown, host_step(one.device));
        // A device of no OpenCL version is refused, but the piece on device one is queued before
        // it, and that piece stays queued.
        in(unknown, host_step(std::make_shared<fake_device>()));
        checks.expect(
            message_of([&] { dispatch_operations(unknown); }) == "Unsupported device type found.",
            "a device of no OpenCL version");
        checks.expect(one.graphs.size() == 1, "the piece before it stays queued");

        // An empty graph neither throws nor queues anything.
        dispatch_operations(physical_dag{});
        checks.expect(one.graphs.size() == 1, "an empty graph queues nothing");
    });
}

}  // namespace
}  // namespace norvel::talvo::library
