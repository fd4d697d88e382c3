// Placement on two initialised devices: the steps each request becomes, where they run, the
// records they leave, and the refusals, read before anything runs.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/physical_kinds.h"
#include "scheduler/placement_rules.h"
#include "scheduler_scene.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

// The kind of a step, by name.
std::string kind_of(const physical_step& step) {
// Tries a cast to each listed kind in turn and returns the name of the first that matches. Fill
// steps, and any other kind not listed, come back as "other".
#define NORVEL_KIND(name)                                              \
    if (std::dynamic_pointer_cast<physical_ir::name>(step) != nullptr) \
        return #name;
    NORVEL_KIND(allocate_device_memory)
    NORVEL_KIND(allocate_host_memory)
    NORVEL_KIND(convert_endianness_host)
    NORVEL_KIND(copy_device_to_host)
    NORVEL_KIND(copy_host_to_device)
    NORVEL_KIND(copy_host_to_host)
    NORVEL_KIND(copy_same_device)
    NORVEL_KIND(free_device_memory)
    NORVEL_KIND(free_host_memory)
    NORVEL_KIND(kernel)
    NORVEL_KIND(synchronize_device_to_device_acquire)
    NORVEL_KIND(synchronize_device_to_device_release)
#undef NORVEL_KIND
    return "other";
}

// Places requests against a table of its own, applying each one's record changes.
struct placing {
    // The scene is held by reference, so it must outlive this object.
    explicit placing(const scheduler_scene& scene) : scene(scene) {}

    const scheduler_scene& scene;
    // The table starts empty and gathers the record changes of every request placed through this
    // object, so later requests see where earlier ones left memory.
    memory_state_table table;
    // Carried from request to request. The hand-over test sees id 1 and then id 2 across separate
    // calls, so placement advances the id through this member.
    std::uint64_t last_sync_id = 0;

    physical_dag place(const std::shared_ptr<logical_ir::logical_operation>& request) {
        placement placed(request, scene.devices, table, last_sync_id);
        library::place(placed, request.get());
        // Changes are applied only after placement, so the next request starts from the new
        // records. Without this step, a second call would move the memory again.
        placed.apply_changes(table);
        return placed.graph();
    }

    physical_dag call(std::size_t device, const std::string& name,
                      const std::vector<std::shared_ptr<library_memory>>& arguments) {
        // Builds a kernel request for the named kernel of the scene's device number device. Each
        // memory is passed as an argument, with global size {4, 1, 1}.
        return place(logical_ir::kernel::create(scene.kernel(device, name),
                                                memory_arguments(arguments), 1, {0, 0, 0},
                                                {4, 1, 1}, {1, 1, 1}));
    }
};

// Names follow the order of graph.nodes(), and the expectations below compare them in that order.
std::vector<std::string> kinds(const physical_dag& graph) {
    std::vector<std::string> names;
    for (const auto& step : graph.nodes())
        names.push_back(kind_of(step));
    return names;
}

// The edges as "before > after" by kind, sorted: each kind occurs once in one move and its call.
std::vector<std::string> orders(const physical_dag& graph) {
    std::vector<std::string> names;
    for (const auto& [before, after] : graph.edges())
        names.push_back(kind_of(before) + " > " + kind_of(after));
    // Sorting makes the comparison independent of the order in which the edges come out.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns true for an empty graph, since no step there runs on another device.
bool all_on(const physical_dag& graph, const std::shared_ptr<library_device>& device) {
    for (const auto& step : graph.nodes())
        if (step->device() != device)
            return false;
    return true;
}

std::vector<std::uint64_t> sync_ids(const physical_dag& graph) {
    std::vector<std::uint64_t> ids;
    // Only synchronization halves carry an id. A hand-over adds one id per half, giving a pair of
    // equal ids.
    for (const auto& step : graph.nodes())
        if (const auto half = std::dynamic_pointer_cast<physical_ir::synchronization_step>(step))
            ids.push_back(half->sync_id());
    return ids;
}

void in_two_devices(const std::function<void(child_checks&, scheduler_scene&)>& body) {
    // Runs the body in the scene with no change to the child's layer configuration.
    in_scene<version_1_2>([](layer_child&) {}, body);
}

TEST(PlacementTest, AllocationsAndKernelArgumentsGoWhereTheRulesSay) {
    in_two_devices([](child_checks& checks, scheduler_scene& scene) {
        placing requests(scene);
        const auto memory = std::make_shared<library_memory>(uint32_type, 4, "m");
        // New memory is allocated on the host by one step placed on the first device, and the
        // table records host memory.
        const auto allocation = requests.place(logical_ir::allocate_memory::create(memory));
        checks.expect(kinds(allocation) == std::vector<std::string>{"allocate_host_memory"},
                      "an allocation is one host step");
        checks.expect(all_on(allocation, scene.devices[0]), "on the first device");
        checks.expect(requests.table.at(memory).has_host_memory(), "recorded in host memory");

        // On the second device, so that the kernel's device is not merely the first.
        const auto move = requests.call(1, "add_one", {memory});
        checks.expect(
            kinds(move) == std::vector<std::string>{"allocate_device_memory", "copy_host_to_device",
                                                    "free_host_memory", "kernel"},
            "a host-resident argument moves in three steps");
        checks.expect(all_on(move, scene.devices[1]), "all on the kernel's device");
        checks.expect(
            orders(move) == std::vector<std::string>{"allocate_device_memory > copy_host_to_device",
                                                     "copy_host_to_device > free_host_memory",
                                                     "free_host_memory > kernel"},
            "allocated before the copy, copied before the free, the call after the free");
        // Read after the call, so the record includes the changes that call applied.
        const auto state = requests.table.at(memory);
        checks.expect(
            state.has_device_memory() && state.device_memory()->get_device() == scene.devices[1],
            "recorded on the kernel's device");
        // The record already places the memory on the second device, so the second call only runs
        // the kernel.
        checks.expect(
            kinds(requests.call(1, "add_one", {memory})) == std::vector<std::string>{"kernel"},
            "a second call moves nothing");
        const auto twice = std::make_shared<library_memory>(uint32_type, 4, "twice");
        requests.place(logical_ir::allocate_memory::create(twice));
        // The same memory passed twice yields one allocate, copy and free chain rather than two.
        checks.expect(kinds(requests.call(1, "copy", {twice, twice})) ==
                          std::vector<std::string>{"allocate_device_memory", "copy_host_to_device",
                                                   "free_host_memory", "kernel"},
                      "an argument given twice moves once");

        const std::uint32_t value = 7;
        // A plain value argument needs no memory, so the request becomes a single kernel step.
        const auto no_memory = requests.place(logical_ir::kernel::create(
            scene.kernel(0, "nothing"),
            kernel_argument_capture(
                {std::make_shared<kernel_argument_pod_value>(&value, uint32_type)}),
            1, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}));
        checks.expect(kinds(no_memory) == std::vector<std::string>{"kernel"},
                      "a kernel without memory arguments is one step");
    });
}

TEST(PlacementTest, EachMoveBetweenDevicesTakesTheNextSynchronizationId) {
    in_two_devices([](child_checks& checks, scheduler_scene& scene) {
        placing requests(scene);
        const auto memory = std::make_shared<library_memory>(uint32_type, 4, "m");
        // The memory is allocated on the host, then moved onto the first device by its first call,
        // with no hand-over yet.
        requests.place(logical_ir::allocate_memory::create(memory));
        requests.call(0, "add_one", {memory});
        // Moving from the first device to the second passes through host memory. The old device's
        // side allocates host memory, copies out, releases and frees its device memory. The new
        // device's side then allocates, acquires, copies in, frees the host memory and runs the
        // kernel.
        const auto to_second = requests.call(1, "add_one", {memory});
        checks.expect(kinds(to_second) ==
                          std::vector<std::string>{
                              "allocate_host_memory", "copy_device_to_host",
                              "synchronize_device_to_device_release", "free_device_memory",
                              "allocate_device_memory", "synchronize_device_to_device_acquire",
                              "copy_host_to_device", "free_host_memory", "kernel"},
                      "the old device's half, then the new device's");
        checks.expect(
            orders(to_second) ==
                std::vector<std::string>{
                    "allocate_device_memory > synchronize_device_to_device_acquire",
                    "allocate_host_memory > copy_device_to_host",
                    "copy_device_to_host > synchronize_device_to_device_release",
                    "copy_host_to_device > free_host_memory", "copy_host_to_device > kernel",
                    "synchronize_device_to_device_acquire > copy_host_to_device",
                    "synchronize_device_to_device_release > free_device_memory"},
            "each half in a chain, the call after the copy onto its device");
        // Both halves of the first hand-over share id 1, the next id after last_sync_id's starting
        // value of 0.
        checks.expect(sync_ids(to_second) == std::vector<std::uint64_t>{1, 1}, "first hand-over");
        // Moving back to the first device is the second hand-over and takes id 2.
        checks.expect(
            sync_ids(requests.call(0, "add_one", {memory})) == std::vector<std::uint64_t>{2, 2},
            "second hand-over");
        // The graph splits into one subgraph per device: the release side and the acquire side.
        checks.expect(find_device_subgraphs(to_second).size() == 2, "one piece per device");
    });
}

TEST(PlacementTest, AMoveFromTheHostToADeviceOfTheOtherByteOrderConvertsBeforeItCopies) {
    in_scene<version_1_2>(
        [](layer_child& child) {
            // clGetDeviceInfo answers CL_FALSE for CL_DEVICE_ENDIAN_LITTLE, so the devices report
            // that they are not little-endian.
            child.config().answer_value("clGetDeviceInfo", CL_DEVICE_ENDIAN_LITTLE,
                                        cl_bool{CL_FALSE});
        },
        [](child_checks& checks, scheduler_scene& scene) {
            placing requests(scene);
            const auto memory = std::make_shared<library_memory>(uint32_type, 4, "m");
            requests.place(logical_ir::allocate_memory::create(memory));
            // The host-to-device move gains a convert_endianness_host step, ordered before the
            // copy.
            const auto move = requests.call(1, "add_one", {memory});
            checks.expect(
                kinds(move) ==
                    std::vector<std::string>{"allocate_device_memory", "convert_endianness_host",
                                             "copy_host_to_device", "free_host_memory", "kernel"},
                "a conversion joins the three steps");
            checks.expect(all_on(move, scene.devices[1]), "all on the kernel's device");
            checks.expect(
                orders(move) ==
                    std::vector<std::string>{"allocate_device_memory > copy_host_to_device",
                                             "convert_endianness_host > copy_host_to_device",
                                             "copy_host_to_device > free_host_memory",
                                             "free_host_memory > kernel"},
                "converted and allocated before the copy, the call after the free");
            // After the move, the memory's record no longer says little-endian.
            checks.expect(!requests.table.at(memory).little_endian(), "recorded big-endian");
        });
}

TEST(PlacementTest, RefusalsNameWhatIsWrong) {
    // A request of no kind the scheduler knows.
    class unknown_request final : public logical_ir::logical_operation {
    public:
        // The request names no memory and has no size, so only its unknown kind is left for the
        // scheduler to reject.
        std::vector<std::shared_ptr<library_memory>> get_memory_objects() const override {
            return {};
        }
        std::uint64_t get_size_in_bytes() const override { return 0; }
        std::string to_string() const override { return "unknown"; }
    };
    in_two_devices([](child_checks& checks, scheduler_scene& scene) {
        const auto allocated = std::make_shared<library_memory>(uint32_type, 4, "allocated");
        const auto never = std::make_shared<library_memory>(uint32_type, 4, "never allocated");
        // This is the one request allowed through here; an empty result from run is taken as
        // acceptance.
        checks.expect(scene.run(logical_ir::allocate_memory::create(allocated)).empty(),
                      "the first allocation");
        // A user buffer for the fill, read and write requests below.
        std::uint32_t buffer[4] = {};
        // Every request that names never fails on the missing record, whatever role never plays in
        // it.
        const std::string missing = "Could not find the last memory state in the tracking table.";
        const std::string unknown = "Logical operation not recognized by the scheduler.";
        const struct {
            const char* what;
            std::shared_ptr<logical_ir::logical_operation> request;
            std::string message;
        } cases[] = {
            {"a second allocation", logical_ir::allocate_memory::create(allocated),
             "Last memory state already exists in the tracking table, but it should not."},
            {"free", logical_ir::free_memory::create(never), missing},
            {"fill", logical_ir::fill::create(never, buffer, 0, 1), missing},
            {"read", logical_ir::copy_talvo_to_user::create(never, 0, 1, buffer), missing},
            {"write", logical_ir::copy_user_to_talvo::create(never, 0, 1, buffer), missing},
            {"copy from", logical_ir::copy_talvo_to_talvo::create(never, allocated, 0, 0, 1),
             missing},
            {"copy to", logical_ir::copy_talvo_to_talvo::create(allocated, never, 0, 0, 1),
             missing},
            {"an unknown kind", std::make_shared<unknown_request>(), unknown},
            {"no operation", nullptr, unknown},
        };
        // Each request goes straight to the scheduler's submit and must throw exactly the listed
        // message. A null request gets the same text as an unknown kind.
        for (const auto& refused : cases)
            checks.expect(
                message_of([&] { scene.scheduler->submit(refused.request); }) == refused.message,
                refused.what);

        // A scheduler whose device list function yields no devices; it refuses the submission
        // below with its own message.
        ultra_naive_scheduler without_devices([] { return ultra_naive_scheduler::device_list{}; });
        checks.expect(message_of([&] {
                          without_devices.submit(logical_ir::allocate_memory::create(never));
                      }) == "The scheduler expected at least one device to exist.",
                      "no device");
        // never can still be allocated afterwards. Had any refused request left a record of it,
        // this allocation would be refused as already existing.
        checks.expect(scene.run(logical_ir::allocate_memory::create(never)).empty(),
                      "a refused request recorded nothing");
    });
}

}  // namespace
}  // namespace norvel::talvo::library
