// The requests on devices, programs, kernels and IR, on PoCL presented as OpenCL 1.2, each
// scenario in a child process: argument checks with the statuses the C interface would return,
// and what the requests hand out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "devices/library_program.h"
#include "library_child.h"
#include "request_outcome.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

// Builds successfully: one kernel named "one".
constexpr char good_source[] = "__kernel void one(__global int* a) { a[0] = 1; }";
// The assignment has no right-hand side, so the build fails but still yields a program and a log.
constexpr char bad_source[] = "__kernel void one(__global int* a) { a[0] = ; }";
// The message given when a handle is not known to the bridge.
constexpr const char* lookup_failed = "Lookup of internal type map failed.";

// Each scenario gets a fresh child process. The child must exit 0; otherwise its output is
// printed.
void run_on_one_device(const std::function<void(child_checks&, talvo_singleton&)>& body) {
    layer_child child;
    // Every device is presented as OpenCL 1.2; the SPIR-V support check below relies on that.
    child.config().present_all("1.2");
    log_to_file(child);
    // run_with_library destroys the library object before the child ends, so the log is complete
    // when it is read.
    const auto result = run_with_library(child, body);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // Every request below releases what it got, refused ones included.
    EXPECT_EQ(talvo_log(child).find("User reference count"), std::string::npos) << talvo_log(child);
}

TEST(DeviceRequestsTest, RefusesBadArgumentsWithTheirStatusAndMessage) {
    run_on_one_device([](child_checks& checks, talvo_singleton& l) {
        talvo_abi_device_s* device = first_device(l);
        // The build result is freed at once. Its program handle stays owned by this body and is
        // released at the end.
        talvo_abi_build_result_s* built = load_source(l, device, good_source, "good");
        talvo_abi_program_s* program = built->program;
        l.talvo_abi_free_build_result(built);
        // The address of checks was never registered, so lookups on it fail with lookup_failed.
        talvo_abi_device_s* unknown = reinterpret_cast<talvo_abi_device_s*>(&checks);
        // Header kind 3 is not a known header kind, which gives "Unknown IR header type.".
        talvo_abi_ir_header_s header_kind_3{3, nullptr, 0};
        std::uint64_t supported = 0;
        talvo_abi_program_s* program_out = nullptr;
        talvo_abi_kernel_s* kernel_out = nullptr;
        talvo_abi_build_result_s* result_out = nullptr;
        // Builds a deferred request. The arguments are captured by value, so each case keeps its
        // own set; only l is captured by reference.
        const auto support = [&](std::uint64_t type, const talvo_abi_ir_header_s* header,
                                 const char* options, std::uint64_t* out) {
            return [=, &l] {
                l.talvo_abi_check_device_ir_support(device, header, type, good_source,
                                                    sizeof good_source - 1, options, out);
            };
        };
        const auto load = [&](std::uint64_t type, const char* options,
                              talvo_abi_build_result_s** out) {
            // Each load passes a null second argument and the label "x".
            return [=, &l] {
                l.talvo_abi_load_device_ir(device, nullptr, type, good_source,
                                           sizeof good_source - 1, options, "x", out);
            };
        };
        struct refusal {
            const char* name;
            std::function<void()> request;
            std::int64_t status;
            const char* message;
        };
        // Null output and name pointers give -3; unknown handles and IR types outside 1 to 9 give
        // -4.
        const refusal cases[] = {
            {"devices to NULL", [&] { l.talvo_abi_get_devices(nullptr); }, -3,
             "talvo_abi_get_devices: devices argument is NULL, but expected a memory location "
             "to return the device array."},
            {"builtin program to NULL", [&] { l.talvo_abi_get_builtin_program(device, nullptr); },
             -3,
             "talvo_abi_get_builtin_program: program argument is NULL, but expected a memory "
             "location to write the builtin program."},
            {"builtin program of an unknown device",
             [&] { l.talvo_abi_get_builtin_program(unknown, &program_out); }, -4, lookup_failed},
            {"kernel to NULL", [&] { l.talvo_abi_get_kernel(program, "one", nullptr); }, -3,
             "talvo_abi_get_kernel: kernel argument is NULL, but expected a memory location to "
             "write the result kernel."},
            {"kernel of no name", [&] { l.talvo_abi_get_kernel(program, nullptr, &kernel_out); },
             -3,
             "talvo_abi_get_kernel: kernel name argument is NULL, but expected a kernel name "
             "string to extract the kernel."},
            {"support to NULL", support(1, nullptr, "", nullptr), -3,
             "talvo_abi_check_device_ir_support : supported argument is NULL, but should point "
             "to a valid memory location to return a result."},
            {"support without options", support(1, nullptr, nullptr, &supported), -3,
             "talvo_abi_check_device_ir_support : options argument is NULL, but expected a "
             "string of build options."},
            {"support of IR type 0", support(0, nullptr, "", &supported), -4, "Unknown IR type."},
            {"support of IR type 10", support(10, nullptr, "", &supported), -4, "Unknown IR type."},
            {"support with header kind 3", support(1, &header_kind_3, "", &supported), -3,
             "Unknown IR header type."},
            {"load to NULL", load(1, "", nullptr), -3,
             "talvo_abi_load_device_ir : result argument is NULL, but should point to a valid "
             "memory location to return the build result."},
            {"load without options", load(1, nullptr, &result_out), -3,
             "talvo_abi_load_device_ir : options argument is NULL, but expected a string of "
             "build options."},
            {"load of IR type 10", load(10, "", &result_out), -4, "Unknown IR type."},
        };
        for (const refusal& c : cases) {
            // outcome_of runs the request and records the status and message that the C interface
            // would return.
            const request_outcome outcome = outcome_of(l, c.request);
            checks.expect(outcome.is(c.status, c.message), std::string(c.name) + ": " +
                                                               std::to_string(outcome.status) +
                                                               " " + outcome.message);
        }
        // None of the refused requests touched its output pointer.
        checks.expect(program_out == nullptr && kernel_out == nullptr && result_out == nullptr,
                      "a refused request writes nothing");

        // The arguments are valid here, so the failure comes from OpenCL itself: -4 with type 7.
        const request_outcome missing =
            outcome_of(l, [&] { l.talvo_abi_get_kernel(program, "missing", &kernel_out); });
        checks.expect(missing.status == -4 && missing.type == 7,
                      "an unknown kernel name fails in OpenCL: " + missing.message);
        // Both handles are released, so the reference-count check in run_on_one_device finds
        // nothing.
        l.talvo_abi_release_program(program);
        l.talvo_abi_release_device(device);
    });
}

TEST(DeviceRequestsTest, HandsOutDevicesProgramsKernelsAndBuildResults) {
    run_on_one_device([](child_checks& checks, talvo_singleton& l) {
        abi_bridge& bridge = l.bridge();
        talvo_abi_device_s* first = first_device(l);
        // A second device list; both lists are released except for the first entry.
        talvo_abi_device_s* second = first_device(l);
        checks.expect(first != second, "every list hands out new handles");
        checks.expect(bridge.lookup_device(first) == bridge.lookup_device(second) &&
                          bridge.lookup_device(first) == l.devices().front(),
                      "of the same device");
        // Releasing one handle leaves the other handle of the same device valid.
        l.talvo_abi_release_device(second);
        checks.expect(outcome_of(l, [&] { bridge.lookup_device(second); }).is(-4, lookup_failed),
                      "a released handle is gone");

        talvo_abi_program_s* builtin = nullptr;
        l.talvo_abi_get_builtin_program(first, &builtin);
        checks.expect(bridge.lookup_program(builtin)->is_builtin(), "the builtin program");
        l.talvo_abi_release_program(builtin);

        // Preset to 7 so that the check shows the call wrote 1 or 0.
        std::uint64_t supported = 7;
        l.talvo_abi_check_device_ir_support(first, nullptr, 1, good_source, sizeof good_source - 1,
                                            "", &supported);
        checks.expect(supported == 1, "source is supported");
        l.talvo_abi_check_device_ir_support(first, nullptr, 8, good_source, sizeof good_source - 1,
                                            "", &supported);
        checks.expect(supported == 0, "SPIR-V is not, on this 1.2 device");

        // A null label is stored as an empty user label.
        talvo_abi_build_result_s* good = load_source(l, first, good_source, nullptr);
        checks.expect(good->success == 1 && good->program != nullptr, "a built program");
        checks.expect(bridge.lookup_program(good->program)->user_label().empty(),
                      "a NULL label is an empty one");
        talvo_abi_kernel_s* kernel = nullptr;
        l.talvo_abi_get_kernel(good->program, "one", &kernel);
        checks.expect(bridge.lookup_kernel(kernel) != nullptr, "a kernel");
        l.talvo_abi_release_kernel(kernel);
        l.talvo_abi_release_program(good->program);
        l.talvo_abi_free_build_result(good);

        // A failed build still hands out a program and a non-empty log; that program must be
        // released like any other.
        talvo_abi_build_result_s* bad = load_source(l, first, bad_source, "bad");
        checks.expect(bad->success == 0 && bad->program != nullptr, "a failed build's program");
        checks.expect(bad->build_log != nullptr && std::string(bad->build_log).size() > 0,
                      "and its log");
        const request_outcome no_kernel =
            outcome_of(l, [&] { l.talvo_abi_get_kernel(bad->program, "one", &kernel); });
        // Asking a failed build for a kernel gives -3.
        checks.expect(no_kernel.status == -3, "no kernel out of a failed build");
        l.talvo_abi_release_program(bad->program);
        l.talvo_abi_free_build_result(bad);
        l.talvo_abi_release_device(first);
    });
}

TEST(DeviceRequestsTest, CountsRetainsAndReleasesOfEachHandle) {
    run_on_one_device([](child_checks& checks, talvo_singleton& l) {
        talvo_abi_device_s* device = first_device(l);
        // The retain adds a second user, so after one release the handle still resolves.
        l.talvo_abi_retain_device(device);
        l.talvo_abi_release_device(device);
        checks.expect(l.bridge().lookup_device(device) != nullptr, "one user left");
        // This release drops the last user and removes the handle; a third release then fails with
        // -4.
        l.talvo_abi_release_device(device);
        checks.expect(outcome_of(l, [&] { l.talvo_abi_release_device(device); }).status == -4,
                      "a third release is refused");
        // Each free accepts NULL. An exception here would reach run_with_library and fail the
        // child.
        l.talvo_abi_free_error(nullptr);
        l.talvo_abi_free_property(nullptr);
        l.talvo_abi_free_device_array(nullptr);
        l.talvo_abi_free_build_result(nullptr);
        l.talvo_abi_free_property_tree_string(nullptr);
        l.talvo_abi_free_property_array(nullptr);
    });
}

}  // namespace
}  // namespace norvel::talvo::library
