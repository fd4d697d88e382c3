// Physical operations: the fourteen kinds' texts and devices, allocation recorded at creation,
// reports climbing to the parent, and completion from several worker threads at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "log_in_child.h"
#include "operation_levels.h"
#include "scheduler/physical_kinds.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using namespace physical_ir;

// Declared for the lowering's type tests only: no text, no create, so nothing can make one.
static_assert(std::is_abstract_v<convert_endianness_device>);

// Descriptions show ids as plain decimal, so expected strings are built from the objects' own ids.
std::string id(std::uint64_t value) {
    return std::to_string(value);
}

// Two distinct devices let each row tell the device a step runs on apart from the other one.
struct two_devices {
    std::shared_ptr<fake_device> a = std::make_shared<fake_device>();
    std::shared_ptr<fake_device> b = std::make_shared<fake_device>();
};

TEST(PhysicalOperationTest, EveryKindDescribesItselfAndRunsOnItsDevice) {
    const two_devices devices;
    const auto parent = make_waiting_parent();
    const auto host = std::make_shared<host_memory>();
    const auto other_host = std::make_shared<host_memory>();
    const auto on_a = std::make_shared<device_memory>(devices.a);
    const auto on_b = std::make_shared<device_memory>(devices.b);
    // Fill steps describe their value as <omitted>, so these bytes never appear in the expected
    // text.
    const std::vector<std::byte> value{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
    const std::string a = id(devices.a->object_id());
    const std::string b = id(devices.b->object_id());
    const std::string h = id(host->get_id());
    const std::string h2 = id(other_host->get_id());
    const std::string da = id(on_a->get_id());
    const std::string db = id(on_b->get_id());
    struct row {
        std::shared_ptr<physical_operation> operation;
        std::shared_ptr<library_device> runs_on;
        std::string expected;
    };
    // The rows pin down where each step runs. A device-to-host copy runs on its source device and
    // a host-to-device copy on its destination. A same-device copy runs on its source memory's
    // device, a release half on the releasing device and an acquire half on the acquiring device.
    // Steps that touch only host memory run on the device passed to create.
    const std::vector<row> rows{
        {convert_endianness_host::create(parent, devices.b, host), devices.b,
         "convert_endianness_host: {memory_id=" + h + "}"},
        {copy_device_to_host::create(parent, on_a, host, 1, 2, 3), devices.a,
         "copy_device_to_host: {src_object_id=" + da + ", dest_object_id=" + h +
             ", src_start_position=1, dest_start_position=2, count=3}"},
        {copy_host_to_device::create(parent, host, on_b, 4, 5, 6), devices.b,
         "copy_host_to_device: {src_object_id=" + h + ", dest_object_id=" + db +
             ", src_start_position=4, dest_start_position=5, count=6}"},
        {copy_host_to_host::create(parent, devices.a, host, other_host, 7, 8, 9), devices.a,
         "copy_host_to_host: {src_object_id=" + h + ", dest_object_id=" + h2 +
             ", src_start_position=7, dest_start_position=8, count=9}"},
        {copy_same_device::create(parent, on_b, on_a, 0, 1, 2), devices.b,
         "copy_same_device: {src_object_id=" + db + ", dest_object_id=" + da +
             ", src_start_position=0, dest_start_position=1, count=2}"},
        {fill_on_device::create(parent, on_a, value, 3, 4), devices.a,
         "fill_on_device: {memory_object_id=" + da +
             ", value=<omitted>, start_position=3, count=4}"},
        {fill_on_host::create(parent, devices.b, host, value, 5, 6), devices.b,
         "fill_on_host: {memory_object_id=" + h + ", value=<omitted>, start_position=5, count=6}"},
        {free_device_memory::create(parent, on_b), devices.b,
         "free_device_memory: {memory_object_id=" + db + "}"},
        {free_host_memory::create(parent, devices.a, host), devices.a,
         "host_memory: {memory_object_id=" + h + "}"},
        {physical_ir::kernel::create(parent, devices.b, nullptr, kernel_argument_capture({}), 1, {},
                                     {}, {}),
         devices.b, "kernel: { <omitted> }"},
        {synchronize_device_to_device_acquire::create(parent, devices.a, devices.b, 5), devices.b,
         "synchronize_device_to_device_acquire: {, release_device=" + a + ", acquire_device=" + b +
             ", sync_id=5}"},
        {synchronize_device_to_device_release::create(parent, devices.a, devices.b, 5), devices.a,
         "synchronize_device_to_device_release: {, release_device=" + a + ", acquire_device=" + b +
             ", sync_id=5}"},
    };
    // The expected text is streamed into the device check, so a failing row names itself.
    for (const auto& [operation, runs_on, expected] : rows) {
        EXPECT_EQ(operation->to_string(), expected);
        EXPECT_EQ(operation->device(), runs_on) << expected;
    }
}

TEST(PhysicalOperationTest, AllocationsRecordTheirAllocationAndSayItOnceSet) {
    const auto device = std::make_shared<fake_device>();
    const auto parent = make_waiting_parent();
    const auto on_device = std::make_shared<device_memory>(device);
    const auto host = std::make_shared<host_memory>();
    // Creating the step already records the allocation: the device memory reports size 1024 before
    // the step is submitted or run.
    const auto device_step = allocate_device_memory::create(parent, on_device, float3_type, 1024);
    const auto host_step = allocate_host_memory::create(parent, device, host, double_type, 3);
    EXPECT_EQ(device_step->device(), device);
    EXPECT_EQ(on_device->get_size(), 1024u);
    EXPECT_EQ(device_step->to_string(), "allocate_device_memory: {memory_id=" +
                                            id(on_device->get_id()) + ", type=float3, count=1024}");
    EXPECT_EQ(host_step->to_string(),
              "allocate_host_memory: {memory_id=" + id(host->get_id()) + ", type=double, count=3}");
    // The host memory already carries the allocation made by host_step, so a second allocation of
    // it is refused at create.
    EXPECT_THROW(allocate_host_memory::create(parent, device, host, double_type, 3),
                 std::logic_error);
}

TEST(PhysicalOperationTest, ASecondAllocationOfOneDeviceMemoryIsRefusedAndTheHalfMadeStepWarns) {
    // The body runs under warnings_logged_by, which collects the warnings logged while it runs so
    // they can be counted.
    const auto log = warnings_logged_by([] {
        const auto device = std::make_shared<fake_device>();
        const auto parent = make_waiting_parent();
        const auto memory = std::make_shared<device_memory>(device);
        const auto first = allocate_device_memory::create(parent, memory, float_type, 2);
        // The first step is driven through its count, its submission and its one command. Its
        // destruction therefore logs no warning, and both counts of 1 below come from the refused
        // second creation.
        first->set_device_command_count(1);
        first->set_submitted();
        first->device_command_complete();
        try {
            // This is refused with std::logic_error. The warnings counted below show that a step
            // was built and then destroyed uncompleted with its notifier open, logging one warning
            // of each kind.
            allocate_device_memory::create(parent, memory, float_type, 2);
        } catch (const std::logic_error&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(occurrences(log, "Destroying a physical operation that was not completed."), 1u);
    EXPECT_EQ(occurrences(
                  log, "Destroying a physical operation that did not close its notification pipe."),
              1u);
}

TEST(PhysicalOperationTest, AnAllocationStepOfAnUnknownTypeCannotSayItsType) {
    const auto device = std::make_shared<fake_device>();
    // Creation accepts the unrecognised type code; only describing the step needs to name the
    // type, and that is refused.
    const auto step = allocate_host_memory::create(make_waiting_parent(), device,
                                                   std::make_shared<host_memory>(), 69, 1);
    EXPECT_EQ(message_of<std::logic_error>([&] { step->to_string(); }), "Unsupported type.");
}

TEST(PhysicalOperationTest, AKernelStepKeepsItsOwnArguments) {
    const auto device = std::make_shared<fake_device>();
    const auto memory = make_memory(float_type, 2);
    // The caller's capture holds one library memory argument.
    kernel_argument_capture callers(
        {std::make_shared<kernel_argument_typed_library_memory_array>(memory)});
    const auto step = physical_ir::kernel::create(make_waiting_parent(), device, nullptr, callers,
                                                  1, {0, 0, 0}, {2, 1, 1}, {1, 1, 1});
    // Rewriting the caller's capture to device memory after create does not reach the step. The
    // step's capture still lists one library memory and no device memory, so create took its own
    // copy of the capture.
    callers.replace_library_memory({{memory, std::make_shared<device_memory>(device)}});
    EXPECT_EQ(step->argument_capture().get_library_memory().size(), 1u);
    EXPECT_TRUE(step->argument_capture().get_device_memory().empty());
    // The second of the three triples given to create is read back as the global size.
    EXPECT_EQ(step->global_size(), (launch_triple{2, 1, 1}));
}

TEST(PhysicalOperationTest, MissingPartsAreRefusedAtCreation) {
    const auto device = std::make_shared<fake_device>();
    const auto parent = make_waiting_parent();
    // Each create refuses a missing part with std::logic_error: a parent, a device, a memory, both
    // host memories of a copy, or the acquiring device of a synchronization.
    EXPECT_THROW(free_host_memory::create(nullptr, device, std::make_shared<host_memory>()),
                 std::logic_error);
    EXPECT_THROW(free_host_memory::create(parent, nullptr, std::make_shared<host_memory>()),
                 std::logic_error);
    EXPECT_THROW(free_device_memory::create(parent, nullptr), std::logic_error);
    EXPECT_THROW(copy_host_to_host::create(parent, device, nullptr, nullptr, 0, 0, 1),
                 std::logic_error);
    EXPECT_THROW(synchronize_device_to_device_release::create(parent, device, nullptr, 1),
                 std::logic_error);
}

TEST(PhysicalOperationTest, DurationsAddUpAndReachTheParent) {
    const auto device = std::make_shared<fake_device>();
    const auto parent = make_waiting_parent();
    const auto step = free_host_memory::create(parent, device, std::make_shared<host_memory>());
    // Durations add up on the step, and the parent sees each addition at once: 5 after the first,
    // then 5 + 7 = 12 on both.
    step->add_duration(5);
    EXPECT_EQ(parent->get_duration_ns(), 5u);
    step->add_duration(7);
    EXPECT_EQ(step->get_duration_ns(), 12u);
    EXPECT_EQ(parent->get_duration_ns(), 12u);
}

// Four workers finish the commands of their own steps at once while the request's thread waits
// the way the scheduler does; the operation completes once every command has finished, with
// the one error a command gave.
TEST(PhysicalOperationTest, CommandsFinishingOnSeveralWorkersCompleteTheRequestOnce) {
    constexpr std::size_t workers = 4;
    constexpr std::size_t commands = 50;
    // One logical request gets four physical children. Each child has its own device and host
    // memory, so no two workers share a step.
    const auto parent = logical_ir::free_memory::create(make_memory(float_type, 1));
    std::vector<std::shared_ptr<physical_operation>> steps;
    for (std::size_t i = 0; i < workers; ++i)
        steps.push_back(free_host_memory::create(parent, std::make_shared<fake_device>(),
                                                 std::make_shared<host_memory>()));
    // Counts are set before submission on both levels, since the operation state table shows that
    // a count set after submission is refused.
    parent->set_physical_operation_count(workers);
    parent->set_submitted();
    for (const auto& step : steps) {
        step->set_device_command_count(commands);
        step->set_submitted();
    }
    const auto error = std::make_exception_ptr(std::runtime_error("command failed"));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers; ++i)
        threads.emplace_back([&, i] {
            for (std::size_t command = 0; command < commands; ++command) {
                // Every command, the failing one included, adds 1 ns, so the parent's total must
                // be 4 × 50 = 200.
                steps[i]->add_duration(1);
                // Worker 2 reports an error as its eleventh command. An error counts down like a
                // completion, so that step still reaches zero after its 50 reports and the parent
                // can complete.
                if (i == 2 && command == 10)
                    steps[i]->set_error(error);
                else
                    steps[i]->device_command_complete();
            }
        });
    // Waits on the parent's notifier. The loop tests completion again each time the wait returns,
    // so the test moves on only once the parent is complete.
    const auto done = parent->get_notifier();
    while (!parent->is_complete())
        done.wait([&] { return parent->is_complete(); });
    // The threads are joined before the checks, so every add_duration call has happened by then.
    for (auto& thread : threads)
        thread.join();
    // The parent holds exactly the one error object a command gave.
    EXPECT_EQ(parent->get_error(), error);
    EXPECT_EQ(parent->get_duration_ns(), workers * commands);
    for (const auto& step : steps)
        EXPECT_TRUE(step->is_complete());
}

}  // namespace
}  // namespace norvel::talvo::library
