// The lowering of the physical kinds on a device without OpenCL: the sequence each kind becomes
// on OpenCL 1.0 and 1.2, the commands' parents and texts, the shared copy checks, and the host
// steps that run without a device buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/copy_checks.h"
#include "commands/copy_commands.h"
#include "commands/fill_on_device.h"
#include "commands/host_function_call.h"
#include "commands/lowering.h"
#include "opencl/opencl_1_0/buffer_commands.h"
#include "opencl/opencl_1_0/command_queue.h"
#include "opencl/opencl_1_1/buffer_commands.h"
#include "opencl/opencl_1_1/command_queue.h"
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "operation_levels.h"
#include "scheduler/physical_kinds.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using device_ir::device_command;
using sequence = command_sequence<device_command>;
using lowering = command_dag (*)(const physical_dag&, const device_ir::sequence_callback&);

// Holds a fake device and a waiting logical parent shared by every operation a test builds.
struct placed {
    std::shared_ptr<fake_device> device = std::make_shared<fake_device>();
    std::shared_ptr<logical_ir::logical_operation> logical = make_waiting_parent();

    // Sets the type and count on device memory without calling allocate; the first test checks at
    // its end that live_allocations stays 0.
    std::shared_ptr<device_memory> device_array(std::uint64_t count,
                                                std::uint64_t type = float_type) {
        auto memory = std::make_shared<device_memory>(device);
        memory->set_allocation(type, count);
        return memory;
    }
    // Does the same for host memory; only the host-step test calls allocate on one.
    std::shared_ptr<host_memory> host_array(std::uint64_t count, std::uint64_t type = float_type) {
        auto memory = std::make_shared<host_memory>();
        memory->set_allocation(type, count);
        return memory;
    }
};

// Lowers one operation alone and returns its sequence, as given to the callback.
sequence lower_one(lowering lower, const std::shared_ptr<physical_ir::physical_operation>& step) {
    physical_dag graph;
    graph.insert_node(step);
    sequence made;
    // The callback checks that it was called for this step, then records the command count and
    // marks the operation submitted before returning.
    lower(graph, [&](auto operation, const sequence& commands) {
        EXPECT_EQ(operation, step);
        made = commands;
        operation->set_device_command_count(commands.size());
        operation->set_submitted();
    });
    return made;
}

TEST(LoweringTest, EveryKindBecomesItsSequenceWithTheOperationAsParent) {
    placed at;
    auto memory = at.device_array(4);
    auto host = at.host_array(4);
    const std::vector<std::byte> value(4);
    // These twelve kinds each lower to one command on every version listed below. The same
    // operation objects are lowered again for each version, each time in a fresh graph.
    const std::vector<std::shared_ptr<physical_ir::physical_operation>> one_command_kinds{
        physical_ir::allocate_device_memory::create(
            at.logical, std::make_shared<device_memory>(at.device), float_type, 4),
        physical_ir::allocate_host_memory::create(at.logical, at.device,
                                                  std::make_shared<host_memory>(), float_type, 4),
        physical_ir::free_host_memory::create(at.logical, at.device, host),
        physical_ir::free_device_memory::create(at.logical, memory),
        physical_ir::fill_on_host::create(at.logical, at.device, host, value, 0, 4),
        physical_ir::copy_same_device::create(at.logical, memory, at.device_array(4), 0, 0, 4),
        physical_ir::copy_host_to_device::create(at.logical, host, memory, 0, 0, 4),
        physical_ir::copy_device_to_host::create(at.logical, memory, host, 0, 0, 4),
        physical_ir::copy_host_to_host::create(at.logical, at.device, host, at.host_array(4), 0, 0,
                                               4),
        physical_ir::convert_endianness_host::create(at.logical, at.device, host),
        physical_ir::synchronize_device_to_device_release::create(at.logical, at.device, at.device,
                                                                  7),
        physical_ir::synchronize_device_to_device_acquire::create(at.logical, at.device, at.device,
                                                                  7),
    };
    // fill_commands is the length of fill_on_device's sequence: 3 for versions without an OpenCL
    // fill, 1 from 1.2 on.
    const struct {
        const char* version;
        lowering lower;
        std::size_t fill_commands;
    } versions[] = {{"1.0", device_ir::opencl_1_0::lower_to_device_commands, 3},
                    {"1.1", device_ir::opencl_1_1::lower_to_device_commands, 3},
                    {"1.2", device_ir::opencl_1_2::lower_to_device_commands, 1},
                    {"2.0", device_ir::opencl_2_0::lower_to_device_commands, 1},
                    {"2.1", device_ir::opencl_2_1::lower_to_device_commands, 1},
                    {"2.2", device_ir::opencl_2_2::lower_to_device_commands, 1}};
    for (const auto& version : versions) {
        SCOPED_TRACE(version.version);
        for (const auto& step : one_command_kinds) {
            SCOPED_TRACE(step->to_string());
            physical_dag graph;
            graph.insert_node(step);
            std::size_t calls = 0;
            const command_dag commands =
                version.lower(graph, [&](auto operation, const auto& made) {
                    ++calls;
                    ASSERT_EQ(made.size(), 1u);
                    EXPECT_EQ(made[0]->get_physical_operation(), operation);
                });
            EXPECT_EQ(calls, 1u);
            EXPECT_EQ(commands.nodes().size(), 1u);
        }
        // A start of 1 and a count of 2 keep the fill inside the 4-element memory.
        const auto fill = physical_ir::fill_on_device::create(at.logical, memory, value, 1, 2);
        physical_dag graph;
        graph.insert_node(fill);
        std::vector<std::shared_ptr<device_command>> fill_sequence;
        const command_dag commands = version.lower(graph, [&](auto, const auto& made) {
            EXPECT_EQ(made.size(), version.fill_commands);
            for (const auto& command : made)
                EXPECT_EQ(command->get_physical_operation(), fill);
            fill_sequence.assign(made.begin(), made.end());
        });
        EXPECT_EQ(commands.nodes().size(), version.fill_commands);
        if (fill_sequence.size() == 3) {
            // Without an OpenCL fill: a host step filling staging memory, its copy to the
            // device, a host step releasing it (behind a failure too), one after the other.
            const auto host_step = [&](std::size_t i) {
                // The cast is non-null only for the host steps of the sequence.
                return dynamic_cast<device_ir::host_function_call*>(fill_sequence[i].get());
            };
            EXPECT_TRUE(host_step(0) != nullptr && host_step(2) != nullptr);
            EXPECT_TRUE(host_step(0) != nullptr && !host_step(0)->is_cleanup());
            EXPECT_TRUE(host_step(2) != nullptr && host_step(2)->is_cleanup());
            EXPECT_NE(fill_sequence[1]->to_string().find("copy_host_to_device"), std::string::npos)
                << fill_sequence[1]->to_string();
            // Each of the first two commands has only the next one as its successor, so the three
            // run strictly in order.
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_EQ(commands.successors(fill_sequence[i]),
                          std::vector<std::shared_ptr<device_command>>{fill_sequence[i + 1]});
        }
    }
    EXPECT_EQ(at.device->live_allocations, 0) << "lowering allocates nothing";
}

TEST(LoweringTest, AnEdgeLinksTheLastCommandOfOneSequenceToTheFirstOfTheNext) {
    placed at;
    auto memory = at.device_array(4);
    // On 1.0 this fill lowers to three commands and the free lowers to one.
    auto fill =
        physical_ir::fill_on_device::create(at.logical, memory, std::vector<std::byte>(4), 0, 4);
    auto free = physical_ir::free_device_memory::create(at.logical, memory);
    physical_dag graph;
    graph.insert_node(fill);
    graph.insert_node(free);
    // This edge makes the free run after the fill.
    graph.insert_edge(fill, free);
    std::vector<sequence> made;
    const command_dag commands = device_ir::opencl_1_0::lower_to_device_commands(
        graph, [&](auto, const sequence& commands) { made.push_back(commands); });
    ASSERT_EQ(made.size(), 2u);
    // topological_sort lists commands in finishing order, so the free's only command comes first
    // and the fill's three follow in reverse. Placing the free after the fill's last command shows
    // the edge joins the last command of one sequence to the first of the next.
    const auto order = commands.topological_sort();
    const std::vector<std::shared_ptr<device_command>> expected{made[1][0], made[0][2], made[0][1],
                                                                made[0][0]};
    EXPECT_EQ(order, expected) << "finishing order: the free after the staged fill's three";
}

TEST(LoweringTest, AnUnknownKindOrNoOperationIsRefused) {
    placed at;
    // A physical operation type of its own, which neither lowering recognises.
    struct unknown_kind final : physical_ir::physical_operation {
        explicit unknown_kind(const placed& at) : physical_operation(at.logical, at.device) {}
        std::string to_string() const override { return "unknown"; }
    };
    for (lowering lower : {device_ir::opencl_1_0::lower_to_device_commands,
                           device_ir::opencl_1_2::lower_to_device_commands}) {
        physical_dag graph;
        graph.insert_node(std::make_shared<unknown_kind>(at));
        // Both lowerings refuse with a std::logic_error carrying the same message; the callback
        // given is empty.
        EXPECT_EQ(message_of<std::logic_error>([&] { lower(graph, {}); }),
                  "Unknown physical IR node type.");
        physical_dag empty_node;
        // A null node is refused with the same message as an unknown kind.
        empty_node.insert_node(nullptr);
        EXPECT_EQ(message_of<std::logic_error>([&] { lower(empty_node, {}); }),
                  "Unknown physical IR node type.");
    }
}

TEST(LoweringTest, HostStepsRunTheirMemoryFunctionsAndFailTheirCommand) {
    placed at;
    // Four one-byte elements, allocated and zeroed so the check below can see whether anything was
    // written.
    auto host = at.host_array(4, uint8_type);
    host->allocate();
    host->fill({std::byte{0}}, 0, 4);
    // A start of 3 plus a count of 2 reaches element 5 of 4. Lowering accepts it, and the bounds
    // check happens only when the host step runs.
    const auto past_end = physical_ir::fill_on_host::create(
        at.logical, at.device, host, std::vector<std::byte>{std::byte{9}}, 3, 2);
    auto commands = lower_one(device_ir::opencl_1_2::lower_to_device_commands, past_end);
    ASSERT_EQ(commands.size(), 1u);
    // Running the step stores its failure on the command, where get_error reads it back.
    std::static_pointer_cast<device_ir::host_function_call>(commands[0])->run();
    EXPECT_EQ(message_of(commands[0]->get_error()),
              "Attempting to fill memory past the end of a host memory object.");
    // Element 3 lies inside the memory, so an unchanged zero there shows the bounds check runs
    // before any write.
    EXPECT_EQ(*host->get_read_pointer(3), std::byte{0}) << "nothing written";
}

TEST(CopyChecksTest, RangesAreMeasuredInElementsWithoutWrapping) {
    placed at;
    auto device = at.device_array(4);
    auto host = at.host_array(4);
    // A start or count of most would wrap past zero if added to the other without care.
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const struct {
        std::uint64_t source_start, destination_start, count;
        const char* message;
    } cases[] = {
        {0, 0, 4, "no exception"},
        {4, 4, 0, "no exception"},
        {1, 0, 4, "Copy operation would overflow source capacity."},
        {1, 1, 4, "Copy operation would overflow source capacity."},
        {0, 1, 4, "Copy operation would overflow destination capacity."},
        {most, 0, 2, "Copy operation would overflow source capacity."},
        {0, most, 2, "Copy operation would overflow destination capacity."},
        {0, 0, most, "Copy operation would overflow source capacity."},
    };
    // Each case gives the message check_copy_capacity throws, or "no exception". A start of 4 with
    // a count of 0 on 4 elements passes. {1,1,4} overflows both sides but reports the source.
    // {most,0,2} would wrap to 1 yet is refused. A count of most is refused on the source before
    // the destination is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source_start) + ", " + std::to_string(c.destination_start) +
                     ", " + std::to_string(c.count));
        EXPECT_EQ(message_of<std::logic_error>([&] {
                      device_ir::check_copy_capacity(*device, c.source_start, *host,
                                                     c.destination_start, c.count);
                  }),
                  c.message);
    }
    // The device memory holds float_type elements and this host memory holds int32_t, so the type
    // check refuses the pair.
    auto integers = at.host_array(4, data_type_named("int32_t"));
    EXPECT_EQ(
        message_of<std::logic_error>([&] { device_ir::check_same_data_type(*device, *integers); }),
        "Memory allocations do not have the same data type.");
}

TEST(OpenclCommandTextTest, CommandsNameTheirVersionClassAndFields) {
    placed at;
    // One parent serves every command, and none of the texts mention it.
    auto parent = physical_ir::free_device_memory::create(at.logical, at.device_array(1));
    auto device = at.device_array(8);
    auto other = at.device_array(8);
    auto host = at.host_array(8);
    // Ids are read from the memory objects, so the expected texts match whatever ids those objects
    // received.
    const auto id = [](const auto& memory) { return std::to_string(memory->get_id()); };
    // Each text names the version namespace and class, then the fields. A count of 0 is accepted
    // when making a command, and the fill text leaves out its pattern bytes.
    const struct {
        std::shared_ptr<device_command> command;
        std::string text;
    } cases[] = {
        {device_ir::generic::copy_device_to_host<quarn::opencl_1_0::traits>::make(parent, device, 1,
                                                                                  host, 2, 3),
         "opencl_1_0::copy_device_to_host: {src_object_id=" + id(device) +
             ", dest_object_id=" + id(host) + ", src_start_pos=1, dest_start_pos=2, count=3}"},
        {device_ir::generic::copy_host_to_device<quarn::opencl_1_1::traits>::make(parent, host, 0,
                                                                                  device, 10, 0),
         "opencl_1_1::copy_host_to_device: {src_object_id=" + id(host) +
             ", dest_object_id=" + id(device) + ", src_start_pos=0, dest_start_pos=10, count=0}"},
        {device_ir::generic::copy_same_device<quarn::opencl_1_2::traits>::make(parent, device, 4,
                                                                               other, 5, 6),
         "opencl_1_2::copy_same_device: {src_object_id=" + id(device) +
             ", dest_object_id=" + id(other) + ", src_start_pos=4, dest_start_pos=5, count=6}"},
        {device_ir::generic::fill_on_device<quarn::opencl_1_2::traits>::make(parent, device,
                                                                             {1, 2, 3, 4}, 7, 8),
         "opencl_1_2::fill_on_device: {mem_object_id=" + id(device) + ", start_pos=7, count=8}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command->to_string(), c.text);
}

}  // namespace
}  // namespace norvel::talvo::library
