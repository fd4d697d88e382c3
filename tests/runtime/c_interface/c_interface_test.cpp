// The C interface's failures, through the C functions alone, on PoCL presented as OpenCL 1.2:
// argument checks and unknown handles, futures waited twice (also by two threads at once) or
// abandoned, a request racing the release of its memory, failures while the work runs, a failed
// build, the builtin program's kernels, reads and writes that have moved their data when they
// return, devices found once, kernel arguments that do not suit the kernel, and calls after
// exit has destroyed the library. Each case runs in a child process; those on a scene must leave
// no handle behind at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "c_requests.h"
#include "child_checks.h"
#include "interface/talvo_abi.h"
#include "opencl_layer_child.h"

namespace {

using norvel::test::child_checks;
using norvel::test::error_text;
using norvel::test::read_error;
using norvel::test::source_ir;

// Type code passed to talvo_abi_memory_allocate_typed and used as the type of a value argument;
// the numbers object and the amount value both use it.
constexpr std::uint64_t uint32_type = 7;
// Type code for the floats object, which serves here so that a copy between it and numbers can be
// refused for differing types.
constexpr std::uint64_t float_type = 12;

// OpenCL C source of the scene's one kernel: each work-item adds amount to its own element. A call
// over the 16-element numbers object therefore adds amount to every element, which the read tests
// rely on.
const char* const kernels =
    "__kernel void add_amount(__global uint* data, uint amount) {\n"
    "    data[get_global_id(0)] += amount;\n"
    "}\n";

// The device, the program of the kernels and its kernel, a uint32 and a float memory object of
// 16 elements each; released when the scene goes.
struct scene : norvel::test::kernel_scene {
    // Owned by the scene: null until the constructor's allocation succeeds, and released in the
    // destructor.
    talvo_abi_memory_s* numbers = nullptr;
    talvo_abi_memory_s* floats = nullptr;

    // The base builds the kernels source and extracts add_amount before this body runs, so
    // s.kernel and s.device() are ready. A failed allocation is recorded as a check rather than
    // thrown, so the body still runs.
    explicit scene(child_checks& checks) : kernel_scene(checks, kernels, "add_amount") {
        checks.expect(talvo_abi_memory_allocate_typed(nullptr, "numbers", uint32_type, 16, &numbers,
                                                      nullptr) == 0,
                      "numbers");
        checks.expect(talvo_abi_memory_allocate_typed(nullptr, "floats", float_type, 16, &floats,
                                                      nullptr) == 0,
                      "floats");
    }
    // Runs before the base destructor, so both memory objects are released while the kernel and
    // program still exist. With every handle released, the exit report has nothing to name.
    ~scene() {
        talvo_abi_release_memory(nullptr, floats);
        talvo_abi_release_memory(nullptr, numbers);
    }
};

// Runs the body on a scene in a child process, logging to a file, and expects every check to
// hold and the exit report to name no handle. Returns the log.
std::string run_scene(const std::function<void(child_checks&, scene&)>& body,
                      const std::function<void(norvel::test::opencl_layer_config&)>& layer = {}) {
    // A fresh child for each call, so each test gets its own process, environment and log
    // directory.
    norvel::test::layer_child child;
    // The optional hook changes the OpenCL layer's answers before the child starts, as the
    // argument test does for the local memory size.
    if (layer)
        layer(child.config());
    // The log goes to talvo.log in the child's directory at warn level; that is the file read back
    // after the child ends.
    child.set("TALVO_LOG_TARGET", "file").set("TALVO_LOG_LEVEL", "warn");
    norvel::test::run_on_scene(child, body);
    const std::string log = norvel::test::read_file(child.directory() + "/talvo.log");
    // These are the exit report's texts for a handle left registered. Finding neither means the
    // body released everything it made.
    EXPECT_EQ(log.find("was not destroyed"), std::string::npos) << log;
    EXPECT_EQ(log.find("but expected a count of 0"), std::string::npos) << log;
    return log;
}

// A status call given a place for its error object.
using status_call = std::function<talvo_abi_status(talvo_abi_error_s**)>;

// Makes one call with a fresh error place and reads back what it received. It records three
// separate checks, each naming the case and the observed value, so a failing case shows what came
// back instead.
void expect_failure(child_checks& checks, const std::string& what, const status_call& call,
                    talvo_abi_status status, std::uint64_t type, const std::string& message) {
    talvo_abi_error_s* error = nullptr;
    const talvo_abi_status returned = call(&error);
    const error_text text = read_error(error);
    checks.expect(returned == status, what + ": status " + std::to_string(returned));
    checks.expect(text.type == type, what + ": type " + std::to_string(text.type));
    checks.expect(text.message == message, what + ": \"" + text.message + "\"");
}

// One row of the table-driven test: a label, the call to make, and the status, error type and
// exact message it must give.
struct bad_input {
    const char* what;
    status_call call;
    talvo_abi_status status;
    std::uint64_t type;  // 1 logic_error, 2 invalid_argument, 5 runtime_error, 7 other
    const char* message;
};

// The message each call in these tests reports when handed a handle that is null, already released
// or already consumed.
constexpr const char* lookup_failed = "Lookup of internal type map failed.";

// Builds a launch range whose first word is the given kind, followed by the fixed words set below;
// every later word stays zero from the value initialisation. Passing kind 0 or 7 keeps the rest
// the same, so only the kind is wrong.
talvo_abi_launch_range_s launch_of_kind(std::uint64_t kind) {
    talvo_abi_launch_range_s range{};
    range.words[0] = kind;
    range.words[1] = 1;
    range.words[2] = 1;
    range.words[3] = 16;
    range.words[4] = 1;
    range.words[5] = 1;
    return range;
}

TEST(CInterfaceTest, BadInputGivesItsStatusAndErrorObject) {
    run_scene([](child_checks& checks, scene& s) {
        const std::uint32_t value = 1;
        std::uint32_t buffer[16] = {};
        talvo_abi_memory_s* memory = nullptr;
        talvo_abi_future_s* future = nullptr;
        long code = 0;
        // A valid explicit range, so each kernel call case below fails only on the one argument it
        // breaks.
        const talvo_abi_launch_range_s one_group = launch_of_kind(TALVO_ABI_LAUNCH_EXPLICIT);
        // Argument kind 4 in the first field, which the call refuses as unsupported.
        const talvo_abi_kernel_argument_s unknown_kind[] = {{4, 0, 0}};
        const talvo_abi_ir_header_s header_kind_3 = {3, nullptr, 0};
        // The specialization constant header kind with a null entry array but a count of 3, the
        // mismatch the last case expects.
        const talvo_abi_ir_header_s constants_without_entries = {
            TALVO_ABI_IR_HEADER_SPECIALIZATION_CONSTANTS, nullptr, 3};
        const bad_input cases[] = {
            {"allocate without a result",
             [&](auto e) {
                 // A NULL result place but a real error place, so the argument check itself must
                 // produce the error object.
                 return talvo_abi_memory_allocate_typed(nullptr, "", uint32_type, 4, nullptr, e);
             },
             -3, 2,
             "talvo_abi_memory_allocate_typed: allocation result argument is NULL, but expected "
             "a memory location to return the memory object."},
            {"allocate data type 0",
             [&](auto e) { return talvo_abi_memory_allocate_typed(nullptr, "", 0, 4, &memory, e); },
             -4, 5, "Unknown data type."},
            {"allocate data type 69",
             [&](auto e) {
                 // Both 0 and 69 are type codes the allocation does not know. Each gives status -4
                 // with error type 5, not the -3 and type 2 of a NULL argument.
                 return talvo_abi_memory_allocate_typed(nullptr, "", 69, 4, &memory, e);
             },
             -4, 5, "Unknown data type."},
            {"fill without a value",
             [&](auto e) { return talvo_abi_fill_memory(nullptr, s.numbers, nullptr, 0, 1, e); },
             -3, 2,
             "talvo_abi_fill_memory: value argument is NULL, but expected a memory location that "
             "contains a value to write."},
            {"fill an unknown handle",
             [&](auto e) { return talvo_abi_fill_memory(nullptr, nullptr, &value, 0, 1, e); }, -4,
             5, lookup_failed},
            {"copy between data types",
             [&](auto e) {
                 // numbers and floats hold different data types, so the copy is refused before its
                 // range is looked at.
                 return talvo_abi_copy_memory(nullptr, s.numbers, 0, s.floats, 0, 1, e);
             },
             -3, 1, "Cannot copy between memory objects with different types."},
            {"read without a future",
             [&](auto e) {
                 // A valid destination but a NULL future place; the next case swaps which of the
                 // two is missing.
                 return talvo_abi_async_read_memory(nullptr, s.numbers, 0, 1, buffer, nullptr, e);
             },
             -3, 2,
             "talvo_abi_async_read_memory: future argument is NULL, but expected a memory "
             "location to store the returned future object."},
            {"read without a destination",
             [&](auto e) {
                 return talvo_abi_async_read_memory(nullptr, s.numbers, 0, 1, nullptr, &future, e);
             },
             -3, 2,
             "talvo_abi_async_read_memory: dest argument is NULL, but expected a memory location "
             "to write memory contents."},
            {"write without a future",
             [&](auto e) {
                 return talvo_abi_async_write_memory(nullptr, s.numbers, 0, 1, buffer, nullptr, e);
             },
             -3, 2,
             "talvo_abi_async_write_memory: future argument is NULL, but expected a memory "
             "location to store the returned future object."},
            {"write without a source",
             [&](auto e) {
                 return talvo_abi_async_write_memory(nullptr, s.numbers, 0, 1, nullptr, &future, e);
             },
             -3, 2,
             "talvo_abi_async_write_memory: src argument is NULL, but expected a memory location "
             "to read memory contents."},
            {"read an unknown handle",
             [&](auto e) {
                 // With a null memory handle, the destination and future places are fine; the
                 // lookup of the handle is what fails.
                 return talvo_abi_async_read_memory(nullptr, nullptr, 0, 1, buffer, &future, e);
             },
             -4, 5, lookup_failed},
            {"wait without a place for the code",
             [&](auto e) { return talvo_abi_wait_future(nullptr, nullptr, nullptr, nullptr, e); },
             -3, 2,
             "talvo_abi_wait_future: The argument future_error_code is NULL and a memory location "
             "to return an error code is required."},
            {"wait on an unknown future",
             [&](auto e) { return talvo_abi_wait_future(nullptr, nullptr, &code, nullptr, e); }, -4,
             5, lookup_failed},
            {"call without an argument array",
             [&](auto e) {
                 // A null array with a nonzero count of 2 is refused. The next case passes count 0
                 // with a null array, which passes this check and fails on the range instead.
                 return talvo_abi_kernel_call(nullptr, s.kernel, nullptr, 2, &one_group, e);
             },
             -3, 2,
             "talvo_abi_kernel_call: argument array is NULL but number of arguments is not zero."},
            {"call without a launch range",
             [&](auto e) {
                 return talvo_abi_kernel_call(nullptr, s.kernel, nullptr, 0, nullptr, e);
             },
             -3, 2,
             "talvo_abi_kernel_call: launch range is NULL, so there is no way to execute the "
             "kernel."},
            {"call with launch kind 0",
             [&](auto e) {
                 // Kinds 0 and 7 lie outside the kinds the call accepts, while the range's other
                 // words stay as launch_of_kind sets them.
                 const auto range = launch_of_kind(0);
                 return talvo_abi_kernel_call(nullptr, s.kernel, nullptr, 0, &range, e);
             },
             -3, 2,
             "talvo_abi_kernel_call: Unknown launch type provided in the launch range argument."},
            {"call with launch kind 7",
             [&](auto e) {
                 const auto range = launch_of_kind(7);
                 return talvo_abi_kernel_call(nullptr, s.kernel, nullptr, 0, &range, e);
             },
             -3, 2,
             "talvo_abi_kernel_call: Unknown launch type provided in the launch range argument."},
            {"call an unknown kernel",
             [&](auto e) {
                 // A null kernel handle with a valid range fails on the lookup, not on any
                 // argument check.
                 return talvo_abi_kernel_call(nullptr, nullptr, nullptr, 0, &one_group, e);
             },
             -4, 5, lookup_failed},
            {"call with argument kind 4",
             [&](auto e) {
                 return talvo_abi_kernel_call(nullptr, s.kernel, unknown_kind, 1, &one_group, e);
             },
             -4, 5, "Unsupported argument type."},
            {"load IR type 0",
             [&](auto e) {
                 talvo_abi_build_result_s* result = nullptr;
                 // IR type 0 is unknown, so the length of 1 and the empty options do not decide
                 // the outcome.
                 return talvo_abi_load_device_ir(nullptr, s.device(), nullptr, 0, kernels, 1, "",
                                                 nullptr, &result, e);
             },
             -4, 5, "Unknown IR type."},
            {"load IR type 10",
             [&](auto e) {
                 talvo_abi_build_result_s* result = nullptr;
                 return talvo_abi_load_device_ir(nullptr, s.device(), nullptr, 10, kernels, 1, "",
                                                 nullptr, &result, e);
             },
             -4, 5, "Unknown IR type."},
            {"load without build options",
             [&](auto e) {
                 talvo_abi_build_result_s* result = nullptr;
                 // A known IR type and the full source, so the NULL options string is the only
                 // fault.
                 return talvo_abi_load_device_ir(nullptr, s.device(), nullptr, source_ir, kernels,
                                                 std::strlen(kernels), nullptr, nullptr, &result,
                                                 e);
             },
             -3, 1,
             "talvo_abi_load_device_ir : options argument is NULL, but expected a string of "
             "build options."},
            {"load IR type 5, which OpenCL 1.2 does not take",
             [&](auto e) {
                 talvo_abi_build_result_s* result = nullptr;
                 // IR type 5 is refused because the device is presented as OpenCL 1.2. It reports
                 // status -3 with error type 1, unlike the unknown IR types, which give -4 and
                 // type 5.
                 return talvo_abi_load_device_ir(nullptr, s.device(), nullptr, 5, kernels,
                                                 std::strlen(kernels), "", nullptr, &result, e);
             },
             -3, 1, "IR is not supported by the device."},
            {"kernel of no name",
             [&](auto e) {
                 talvo_abi_kernel_s* kernel = nullptr;
                 // Uses the program the scene built, so only the NULL name is wrong.
                 return talvo_abi_get_kernel(nullptr, s.build->program, nullptr, &kernel, e);
             },
             -3, 2,
             "talvo_abi_get_kernel: kernel name argument is NULL, but expected a kernel name "
             "string to extract the kernel."},
            {"kernel of an unknown name",
             [&](auto e) {
                 talvo_abi_kernel_s* kernel = nullptr;
                 // A name the kernels source does not define gives status -4 with error type 7.
                 return talvo_abi_get_kernel(nullptr, s.build->program, "missing", &kernel, e);
             },
             -4, 7, "Kernel name not found in the program."},
            {"children of no property",
             [&](auto e) {
                 talvo_abi_property_array_s* children = nullptr;
                 // A NULL parent is reported with -4 and type 5, rather than the -3 and type 2 of
                 // the other NULL arguments.
                 return talvo_abi_get_all_children_properties(nullptr, nullptr, &children, e);
             },
             -4, 5,
             "talvo_abi_get_all_children_properties: parent property is NULL, but expected a "
             "property to query for its children."},
            {"load with IR header kind 3",
             [&](auto e) {
                 talvo_abi_build_result_s* result = nullptr;
                 // An IR header kind the interface does not know is refused with status -3 and a
                 // logic error.
                 return talvo_abi_load_device_ir(nullptr, s.device(), &header_kind_3, source_ir,
                                                 kernels, 1, "", nullptr, &result, e);
             },
             -3, 1, "Unknown IR header type."},
            {"load with specialization constants but no entries",
             [&](auto e) {
                 talvo_abi_build_result_s* result = nullptr;
                 return talvo_abi_load_device_ir(nullptr, s.device(), &constants_without_entries,
                                                 source_ir, kernels, 1, "", nullptr, &result, e);
             },
             -3, 2,
             "The IR header's entry array is NULL but its count of specialization constants is "
             "not zero."},
        };
        // Each case is checked independently. A failing case records its checks and the loop goes
        // on, so one run reports every case that differs.
        for (const bad_input& c : cases)
            expect_failure(checks, c.what, c.call, c.status, c.type, c.message);
        // Every call above that could hand out memory or a future failed, so neither place was
        // written.
        checks.expect(memory == nullptr && future == nullptr, "no handle handed out");

        // Without a place for the error object the status still comes back, and the object
        // is not left registered (the exit report shows it).
        checks.expect(talvo_abi_memory_allocate_typed(nullptr, "", 0, 4, &memory, nullptr) == -4,
                      "a NULL error pointer");
    });
}

TEST(CInterfaceTest, AFutureIsConsumedByItsWaitOrByAbandoning) {
    // The log is returned so the assertions below can look for the line each kind of wrapper
    // writes.
    const std::string log = run_scene([](child_checks& checks, scene& s) {
        std::uint32_t values[16] = {};
        // Starts at -100, so a successful wait must overwrite it with 0.
        long code = -100;
        talvo_abi_error_s* error = nullptr;
        talvo_abi_future_s* waited = nullptr;
        talvo_abi_future_s* abandoned = nullptr;
        // A full 16-element write whose future is waited on below; the call's own error place is
        // NULL.
        checks.expect(
            talvo_abi_async_write_memory(nullptr, s.numbers, 0, 16, values, &waited, nullptr) == 0,
            "write");
        // A sentinel that is not an error object: the address of code, reinterpreted. It is
        // compared afterwards to see whether the successful wait wrote to the call's error place.
        talvo_abi_error_s* untouched = reinterpret_cast<talvo_abi_error_s*>(&code);
        // The first wait consumes the future: status 0, code 0 and no future error object.
        checks.expect(talvo_abi_wait_future(nullptr, waited, &code, &error, &untouched) == 0 &&
                          code == 0 && error == nullptr,
                      "first wait");
        checks.expect(untouched == reinterpret_cast<talvo_abi_error_s*>(&code),
                      "success leaves the error pointer alone");
        // The same handle waited on a second time is no longer known, so the lookup fails with a
        // converted error object. That produces the first log line checked below.
        expect_failure(
            checks, "second wait",
            [&](auto e) { return talvo_abi_wait_future(nullptr, waited, &code, &error, e); }, -4, 5,
            lookup_failed);

        checks.expect(talvo_abi_async_read_memory(nullptr, s.numbers, 0, 16, values, &abandoned,
                                                  nullptr) == 0,
                      "read");
        // Abandoning consumes the future, so nothing of it is waited on afterwards.
        talvo_abi_abandon_future(nullptr, abandoned);
        talvo_abi_abandon_future(nullptr, abandoned);  // logged, nothing else
        // A wait after abandoning fails exactly like a second wait, with the lookup failure.
        expect_failure(
            checks, "wait after abandoning",
            [&](auto e) { return talvo_abi_wait_future(nullptr, abandoned, &code, &error, e); }, -4,
            5, lookup_failed);
    });
    // What each kind of wrapper logs of what it caught.
    EXPECT_NE(log.find("[error] Caught an exception within TALVO that will be converted into an "
                       "error object: Lookup of internal type map failed.\n"),
              std::string::npos)
        << log;
    // The abandon call has no error place, so the repeated abandon only logs. Its line, with the
    // space before the newline, is the not-converted form.
    EXPECT_NE(log.find("[error] Caught an exception within TALVO that will not be converted into "
                       "an error object: Lookup of internal type map failed. \n"),
              std::string::npos)
        << log;
}

TEST(CInterfaceTest, TwoWaitsRacingForOneFutureLeaveNoErrorObjectBehind) {
    run_scene([](child_checks& checks, scene& s) {
        std::uint32_t values[16] = {};
        // The race is repeated 50 times with a fresh future each round, giving the two waits many
        // chances to overlap.
        for (int round = 0; round < 50; ++round) {
            // A read past the end: the wait that wins gets an error object to free.
            talvo_abi_future_s* future = nullptr;
            // Offset 10 plus count 10 reaches element 20 of a 16-element object, so the future
            // carries a failure. The return status goes unchecked because only the waits matter
            // here.
            talvo_abi_async_read_memory(nullptr, s.numbers, 10, 10, values, &future, nullptr);
            // A spin barrier: each thread counts itself in and busy-waits until both have, so the
            // two waits start as close together as possible.
            std::atomic<int> ready = 0;
            struct outcome {
                talvo_abi_status status = 0;
                long code = 0;
                talvo_abi_error_s* future_error = nullptr;
                talvo_abi_error_s* error = nullptr;
            } outcomes[2];
            const auto wait = [&](outcome& o) {
                ready.fetch_add(1);
                while (ready.load() < 2) {
                }
                // Each thread passes the future error and error places of its own outcome, so
                // whatever the losing wait gets stays separate from the winner's.
                o.status =
                    talvo_abi_wait_future(nullptr, future, &o.code, &o.future_error, &o.error);
            };
            std::thread first(wait, std::ref(outcomes[0]));
            std::thread second(wait, std::ref(outcomes[1]));
            first.join();
            second.join();
            int consumed = 0;
            for (const outcome& o : outcomes) {
                // The wait that consumed the future returns status 0 with the read's nonzero
                // failure code. The other keeps the code 0 it started with, so exactly one of the
                // two should count.
                consumed += o.status == 0 && o.code != 0 ? 1 : 0;
                // Both error places of both outcomes are freed, whether set or still null, so no
                // error object is left for the exit report.
                talvo_abi_free_error(nullptr, o.future_error);
                talvo_abi_free_error(nullptr, o.error);
            }
            checks.expect(consumed == 1,
                          "one wait consumes the future in round " + std::to_string(round));
        }
    });
}

// One thread reads, fills or calls the kernel on an object while another releases its handle:
// the request either runs to its end or finds the handle gone, and nothing of it is left to
// warn about at exit.
TEST(CInterfaceTest, ARequestRacingTheReleaseOfItsMemoryEndsCleanly) {
    const std::string log = run_scene([](child_checks& checks, scene& s) {
        const std::uint32_t one = 1;
        const talvo_abi_launch_range_s sixteen = launch_of_kind(TALVO_ABI_LAUNCH_EXPLICIT);
        // Ninety rounds, with round % 3 picking the request, so the read, the fill and the kernel
        // call each race the release 30 times.
        for (std::uint32_t round = 0; round < 90; ++round) {
            const std::string where = " in round " + std::to_string(round);
            talvo_abi_memory_s* memory = nullptr;
            // A fresh object filled with the round number, so a read that wins the race can be
            // checked against it.
            checks.expect(talvo_abi_memory_allocate_typed(nullptr, "raced", uint32_type, 16,
                                                          &memory, nullptr) == 0 &&
                              talvo_abi_fill_memory(nullptr, memory, &round, 0, 16, nullptr) == 0,
                          "the object" + where);
            std::uint32_t values[16] = {};
            talvo_abi_future_s* future = nullptr;
            // The kernel arguments name the raced handle, so the kernel call also looks up memory
            // that may already be released.
            const talvo_abi_kernel_argument_s arguments[] = {
                {TALVO_ABI_KERNEL_ARGUMENT_MEMORY, reinterpret_cast<std::uintptr_t>(memory), 0},
                {TALVO_ABI_KERNEL_ARGUMENT_VALUE, uint32_type,
                 reinterpret_cast<std::uintptr_t>(&one)}};
            const std::function<talvo_abi_status(talvo_abi_error_s**)> requests[] = {
                [&](auto e) {
                    return talvo_abi_async_read_memory(nullptr, memory, 0, 16, values, &future, e);
                },
                [&](auto e) { return talvo_abi_fill_memory(nullptr, memory, &one, 0, 16, e); },
                [&](auto e) {
                    return talvo_abi_kernel_call(nullptr, s.kernel, arguments, 2, &sixteen, e);
                },
            };
            std::atomic<int> ready = 0;
            const auto start_together = [&ready] {
                ready.fetch_add(1);
                while (ready.load() < 2) {
                }
            };
            talvo_abi_status status = 0;
            talvo_abi_error_s* error = nullptr;
            // Both threads pass the same barrier before acting, so the request and the release
            // overlap.
            std::thread request([&] {
                start_together();
                // Only the request thread writes status and error, and they are read only after
                // both joins.
                status = requests[round % 3](&error);
            });
            std::thread release([&] {
                start_together();
                talvo_abi_release_memory(nullptr, memory);
            });
            request.join();
            release.join();
            const error_text text = read_error(error);
            // Either outcome is accepted, but a failure must be the lookup failure of a released
            // handle and nothing else.
            checks.expect(status == 0 || (status == -4 && text.message == lookup_failed),
                          "the request ends or finds the handle gone" + where + ": " +
                              std::to_string(status) + " \"" + text.message + "\"");
            // A nonzero status already skips failed requests; the fill and the kernel call hand
            // out no future, so they are skipped too.
            if (status != 0 || future == nullptr)
                continue;
            long code = -1;
            // A read that got in before the release must still complete with code 0 after the
            // handle is gone.
            checks.expect(
                talvo_abi_wait_future(nullptr, future, &code, nullptr, nullptr) == 0 && code == 0,
                "the read completes" + where);
            // All 16 elements must equal the round, as the fill wrote them; a partial or stale
            // read fails here.
            bool read_right = true;
            for (const std::uint32_t value : values)
                read_right = read_right && value == round;
            checks.expect(read_right, "the read returns the contents" + where);
        }
    });
    // The races must not produce even a warning, beyond the exit report texts run_scene already
    // checks for.
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
}

TEST(CInterfaceTest, FailuresWhileTheWorkRunsAreReported) {
    run_scene([](child_checks& checks, scene& s) {
        std::uint32_t values[16] = {};
        const std::uint32_t value = 5;
        long code = 0;
        talvo_abi_error_s* error = nullptr;
        talvo_abi_future_s* future = nullptr;

        // The data moves to the device with a kernel call; a read past its end there returns
        // its future, and the wait reports the failure.
        const std::uint32_t amount = 1;
        // numbers as the __global data and amount by value, matching the kernel's two parameters.
        const talvo_abi_kernel_argument_s both[] = {
            {TALVO_ABI_KERNEL_ARGUMENT_MEMORY, reinterpret_cast<std::uintptr_t>(s.numbers), 0},
            {TALVO_ABI_KERNEL_ARGUMENT_VALUE, uint32_type,
             reinterpret_cast<std::uintptr_t>(&amount)}};
        const talvo_abi_launch_range_s sixteen = launch_of_kind(TALVO_ABI_LAUNCH_EXPLICIT);
        // After this call the data lives on the device, so the read below fails there rather than
        // in host memory.
        checks.expect(talvo_abi_kernel_call(nullptr, s.kernel, both, 2, &sixteen, nullptr) == 0,
                      "the kernel call moving the data");
        // The same overrun as before, 10 + 10 past 16 elements: the call itself returns 0 and
        // hands out a future.
        checks.expect(
            talvo_abi_async_read_memory(nullptr, s.numbers, 10, 10, values, &future, nullptr) == 0,
            "read past the end returns");
        // The wait succeeds as a call; the failure of the work arrives in code and in the future's
        // error object.
        checks.expect(talvo_abi_wait_future(nullptr, future, &code, &error, nullptr) == 0,
                      "the wait itself succeeds");
        const error_text read_error_text = read_error(error);
        checks.expect(code == -3 && read_error_text.type == 1 && !read_error_text.message.empty(),
                      "the future reports a logic error: " + std::to_string(code) + " " +
                          std::to_string(read_error_text.type));
        // The same without a place for the error object: the code still arrives.
        checks.expect(
            talvo_abi_async_read_memory(nullptr, s.numbers, 10, 10, values, &future, nullptr) == 0,
            "second read");
        // Reset, so a nonzero code proves this wait wrote it.
        code = 0;
        checks.expect(
            talvo_abi_wait_future(nullptr, future, &code, nullptr, nullptr) == 0 && code != 0,
            "code without error object");

        // Requests without a future report their own failures.
        talvo_abi_error_s* fill_error = nullptr;
        // A fill has no future, so the same 10 + 10 overrun of 16 elements fails in the call
        // itself with -3.
        checks.expect(talvo_abi_fill_memory(nullptr, s.numbers, &value, 10, 10, &fill_error) == -3,
                      "a fill past the end fails");
        const error_text fill_text = read_error(fill_error);
        checks.expect(fill_text.type == 1 && !fill_text.message.empty(),
                      "with a logic error: " + fill_text.message);
        talvo_abi_memory_s* other = nullptr;
        // Only 4 elements, so copying 16 into it at offset 0 runs past its end.
        checks.expect(
            talvo_abi_memory_allocate_typed(nullptr, "other", uint32_type, 4, &other, nullptr) == 0,
            "a second object");
        talvo_abi_error_s* copy_error = nullptr;
        checks.expect(talvo_abi_copy_memory(nullptr, s.numbers, 0, other, 0, 16, &copy_error) == -3,
                      "a copy past the end fails");
        const error_text copy_text = read_error(copy_error);
        checks.expect(copy_text.type == 1 && !copy_text.message.empty(),
                      "with a logic error: " + copy_text.message);
        // Released here so the exit report has no handle to name.
        talvo_abi_release_memory(nullptr, other);

        // A kernel call missing an argument fails on the device with the binding's text.
        const talvo_abi_kernel_argument_s memory_only[] = {
            {TALVO_ABI_KERNEL_ARGUMENT_MEMORY, reinterpret_cast<std::uintptr_t>(s.numbers), 0}};
        const talvo_abi_launch_range_s range = launch_of_kind(TALVO_ABI_LAUNCH_EXPLICIT);
        // Only the first of the kernel's two parameters gets an argument, so OpenCL refuses the
        // launch. Its text comes back with -4 and type 7.
        expect_failure(
            checks, "a missing kernel argument",
            [&](auto e) {
                return talvo_abi_kernel_call(nullptr, s.kernel, memory_only, 1, &range, e);
            },
            -4, 7, "Kernel argument values are not specified, or memory region doesn't match.");

        // An allocation whose byte size passes 2^64 is a length error and registers no handle.
        talvo_abi_memory_s* huge = nullptr;
        expect_failure(
            checks, "a huge allocation",
            [&](auto e) {
                // 2^62 uint32 elements of 4 bytes each make 2^64 bytes, one more than a 64-bit
                // size can hold, so the size is refused.
                return talvo_abi_memory_allocate_typed(nullptr, "huge", uint32_type,
                                                       std::uint64_t{1} << 62, &huge, e);
            },
            -3, 3, "The size in bytes of the memory does not fit in 64 bits.");
        // The failed allocation leaves the result place null.
        checks.expect(huge == nullptr, "and hands out no handle");
    });
}

TEST(CInterfaceTest, AFailedBuildGivesItsLogAndNoKernel) {
    run_scene([](child_checks& checks, scene& s) {
        // The expression after = is missing, so the OpenCL compiler rejects the source.
        const char* broken = "__kernel void broken(__global uint* a) { a[0] = ; }";
        talvo_abi_build_result_s* result = nullptr;
        // The load succeeds as a call even though the build fails; the outcome is carried in the
        // build result.
        checks.expect(
            talvo_abi_load_device_ir(nullptr, s.device(), nullptr, source_ir, broken,
                                     std::strlen(broken), "", "broken", &result, nullptr) == 0,
            "the load succeeds");
        // Without a result there is nothing to inspect or release, and the failed check is already
        // recorded.
        if (result == nullptr)
            return;
        // success is 0, and the log must carry text.
        checks.expect(result->success == 0, "the build does not");
        checks.expect(result->build_log != nullptr && std::strlen(result->build_log) > 0,
                      "with a log");
        talvo_abi_kernel_s* kernel = nullptr;
        // The failed build leaves the program empty, so the kernel lookup fails with -3 and a
        // logic error naming the kernel.
        expect_failure(
            checks, "no kernel",
            [&](auto e) {
                return talvo_abi_get_kernel(nullptr, result->program, "broken", &kernel, e);
            },
            -3, 1, "Cannot extract a kernel from an empty program.  Kernel name: broken");
        checks.expect(kernel == nullptr, "no kernel handle");
        // The program handle exists even though its build failed. It is released before the result
        // that holds it is freed.
        talvo_abi_release_program(nullptr, result->program);
        talvo_abi_free_build_result(nullptr, result);
    });
}

// The runtime never builds the builtin program (PoCL's own build of it fails), so OpenCL refuses
// its kernels.
TEST(CInterfaceTest, TheBuiltinProgramGivesNoKernel) {
    run_scene([](child_checks& checks, scene& s) {
        talvo_abi_program_s* builtin = nullptr;
        // The builtin program is handed out as a handle even though it yields no kernels.
        checks.expect(talvo_abi_get_builtin_program(nullptr, s.device(), &builtin, nullptr) == 0,
                      "the builtin program");
        talvo_abi_kernel_s* kernel = nullptr;
        expect_failure(
            checks, "one of PoCL's builtin kernels",
            [&](auto e) {
                // A name among PoCL's builtin kernels; the lookup fails in OpenCL with status -4
                // and type 7.
                return talvo_abi_get_kernel(nullptr, builtin, "pocl.add.i8", &kernel, e);
            },
            -4, 7, "No successfully built executable for the program.");
        checks.expect(kernel == nullptr, "no kernel handle");
        // Released so the exit report names nothing.
        talvo_abi_release_program(nullptr, builtin);
    });
}

// Every request has finished when its call returns: a write has taken its source and a read has
// filled its destination before either future is waited on.
TEST(CInterfaceTest, ReadsAndWritesHaveMovedTheDataWhenTheyReturn) {
    run_scene([](child_checks& checks, scene& s) {
        // True when element i holds base + i for all 16: the write's 0..15, plus whatever the
        // kernel has added.
        const auto all_are = [](const std::uint32_t(&values)[16], std::uint32_t base) {
            for (std::uint32_t i = 0; i < 16; ++i)
                if (values[i] != base + i)
                    return false;
            return true;
        };
        long code = -1;
        std::uint32_t source[16];
        for (std::uint32_t i = 0; i < 16; ++i)
            source[i] = i;
        talvo_abi_future_s* write = nullptr;
        checks.expect(
            talvo_abi_async_write_memory(nullptr, s.numbers, 0, 16, source, &write, nullptr) == 0,
            "the write");
        // Overwritten right after the write returns and before its wait. If the write had not yet
        // taken the data, the reads below would see all-ones words instead of 0..15.
        std::memset(source, 0xFF, sizeof source);
        checks.expect(
            talvo_abi_wait_future(nullptr, write, &code, nullptr, nullptr) == 0 && code == 0,
            "its wait");

        // Once in host memory, once after a kernel call has moved the data to the device.
        const std::uint32_t amount = 1;
        const talvo_abi_kernel_argument_s arguments[] = {
            {TALVO_ABI_KERNEL_ARGUMENT_MEMORY, reinterpret_cast<std::uintptr_t>(s.numbers), 0},
            {TALVO_ABI_KERNEL_ARGUMENT_VALUE, uint32_type,
             reinterpret_cast<std::uintptr_t>(&amount)}};
        // The range written out word by word rather than through launch_of_kind.
        const talvo_abi_launch_range_s sixteen = {
            {TALVO_ABI_LAUNCH_EXPLICIT, 1, 0, 0, 0, 16, 1, 1, 1, 1, 1}};
        // Base 0 reads what the write left in host memory. Base 1 first runs the kernel, which
        // adds 1 to each element, so 0..15 becomes 1..16 and now sits on the device.
        for (const std::uint32_t base : {0u, 1u}) {
            const std::string where = base == 0 ? " from host memory" : " from the device";
            if (base == 1)
                checks.expect(
                    talvo_abi_kernel_call(nullptr, s.kernel, arguments, 2, &sixteen, nullptr) == 0,
                    "the kernel call");
            std::uint32_t destination[16] = {};
            talvo_abi_future_s* read = nullptr;
            checks.expect(talvo_abi_async_read_memory(nullptr, s.numbers, 0, 16, destination, &read,
                                                      nullptr) == 0,
                          "the read" + where);
            // Checked before the wait, so the values must already be in destination when the read
            // call returns.
            checks.expect(all_are(destination, base),
                          "the values are there before the wait" + where);
            code = -1;
            checks.expect(
                talvo_abi_wait_future(nullptr, read, &code, nullptr, nullptr) == 0 && code == 0,
                "its wait" + where);
        }
    });
}

// The devices are found at the first call, and only then.
TEST(CInterfaceTest, DevicesAreFoundOnceAtTheFirstCall) {
    // A child of its own without the scene, so no runtime call precedes the first one under test.
    norvel::test::layer_child child;
    child.config().present_all("1.2");
    // The layer's record of OpenCL calls. Each call to calls_since reads it from mark, so each
    // look covers only what happened after the previous one.
    const std::string& log = child.log_calls();
    const auto result = child.run([&] {
        child_checks checks;
        std::size_t mark = 0;
        // Before any runtime function is called, nothing has reached OpenCL.
        checks.expect(norvel::test::calls_since(log, mark).empty(), "no OpenCL call before");
        // Two rounds of the same call: the first must query the devices with clGetDeviceIDs, and
        // the second must not.
        for (const bool first : {true, false}) {
            talvo_abi_device_array_s* devices = nullptr;
            checks.expect(
                talvo_abi_get_devices(nullptr, &devices, nullptr) == 0 && devices->count == 1,
                "one device");
            // Each device handle is released, then the array, so nothing is left at exit.
            for (std::uint64_t i = 0; i < devices->count; ++i)
                talvo_abi_release_device(nullptr, devices->devices[i]);
            talvo_abi_free_device_array(nullptr, devices);
            const std::vector<std::string> calls = norvel::test::calls_since(log, mark);
            const bool listed =
                std::find(calls.begin(), calls.end(), "clGetDeviceIDs") != calls.end();
            checks.expect(listed == first,
                          first ? "the first call lists the devices" : "a later call lists none");
        }
        // The exit status carries the checks' outcome to the parent.
        return checks.exit_status();
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// Each parameter in its own address space, for a program built with and one without argument
// information.
const char* const spaces_kernel =
    "__kernel void spaces(__global ulong* data, ulong amount, __local ulong* scratch,\n"
    "                     __constant ulong* table) {\n"
    "    scratch[get_local_id(0)] = table[get_global_id(0)] + amount;\n"
    "    data[get_global_id(0)] = scratch[get_local_id(0)];\n"
    "}\n";

// A program built from spaces_kernel with the given options, holding its build result and kernel.
// The destructor releases the kernel, then the program, then frees the result.
struct spaces_program {
    talvo_abi_build_result_s* build = nullptr;
    talvo_abi_kernel_s* kernel = nullptr;

    // Both loading and building must succeed before the kernel is extracted; each failure is
    // recorded as a check.
    spaces_program(child_checks& checks, talvo_abi_device_s* device, const char* options) {
        checks.expect(talvo_abi_load_device_ir(nullptr, device, nullptr, norvel::test::source_ir,
                                               spaces_kernel, std::strlen(spaces_kernel), options,
                                               "spaces", &build, nullptr) == 0 &&
                          build->success == 1,
                      std::string("the spaces kernel builds with \"") + options + "\"");
        checks.expect(
            talvo_abi_get_kernel(nullptr, build->program, "spaces", &kernel, nullptr) == 0,
            "the spaces kernel");
    }
    ~spaces_program() {
        talvo_abi_release_kernel(nullptr, kernel);
        talvo_abi_release_program(nullptr, build->program);
        talvo_abi_free_build_result(nullptr, build);
    }
};

constexpr std::uint32_t device_local_mem_size = 0x1023;  // CL_DEVICE_LOCAL_MEM_SIZE
// The local memory size the OpenCL layer reports for the device in the argument test, which is
// also the number the refusal text must name.
constexpr std::uint64_t answered_local_memory = 65536;
// Type code for the ulong parameters of the spaces kernel, used for both memory objects, the value
// and the local memory.
constexpr std::uint64_t uint64_type = 9;

// PoCL dereferences a value given for a __global pointer and aborts on local memory beyond its
// own: both are refused before anything is enqueued. A device that cannot tell its parameters
// apart gets the arguments as today.
TEST(CInterfaceTest, ArgumentsThatDoNotSuitTheKernelAreRefusedBeforeTheLaunch) {
    run_scene(
        [](child_checks& checks, scene& s) {
            talvo_abi_memory_s* data = nullptr;
            talvo_abi_memory_s* table = nullptr;
            // Both objects hold 16 elements of the ulong type, one for data and one for the
            // __constant table.
            checks.expect(talvo_abi_memory_allocate_typed(nullptr, "data", uint64_type, 16, &data,
                                                          nullptr) == 0 &&
                              talvo_abi_memory_allocate_typed(nullptr, "table", uint64_type, 16,
                                                              &table, nullptr) == 0,
                          "two memory objects");
            const std::uint64_t amount = 1;
            const auto memory = [](talvo_abi_memory_s* m) {
                return talvo_abi_kernel_argument_s{TALVO_ABI_KERNEL_ARGUMENT_MEMORY,
                                                   reinterpret_cast<std::uintptr_t>(m), 0};
            };
            const talvo_abi_kernel_argument_s value = {TALVO_ABI_KERNEL_ARGUMENT_VALUE, uint64_type,
                                                       reinterpret_cast<std::uintptr_t>(&amount)};
            // A local memory argument carries the element type and a count in its third field,
            // with no pointer.
            const auto local = [](std::uint64_t count) {
                return talvo_abi_kernel_argument_s{TALVO_ABI_KERNEL_ARGUMENT_LOCAL_MEMORY,
                                                   uint64_type, count};
            };
            const talvo_abi_launch_range_s range = launch_of_kind(TALVO_ABI_LAUNCH_EXPLICIT);
            // Built with the OpenCL option that keeps argument information, so the call can check
            // each argument against its parameter's address space.
            const spaces_program told(checks, s.device(), "-cl-kernel-arg-info");
            // Built without that option, so the device cannot tell its parameters apart.
            const spaces_program untold(checks, s.device(), "");

            struct mismatch {
                const char* what;
                talvo_abi_kernel_argument_s arguments[4];
                talvo_abi_status status;
                std::uint64_t type;
                std::string message;
            };
            const std::string prefix = "talvo_abi_kernel_call: ";
            // Each case breaks exactly one of the four arguments of the good set below; the
            // refusal names the argument and the parameter by index.
            const mismatch cases[] = {
                {"a value for a __global pointer",
                 {value, value, local(16), memory(table)},
                 -3,
                 2,
                 prefix + "Argument 0 is a value, but the kernel's parameter 0 is a __global "
                          "pointer."},
                {"a memory object for a value",
                 {memory(data), memory(table), local(16), memory(table)},
                 -3,
                 2,
                 prefix + "Argument 1 is a memory object, but the kernel's parameter 1 is a "
                          "value."},
                {"a value for a __local pointer",
                 {memory(data), value, value, memory(table)},
                 -3,
                 2,
                 prefix + "Argument 2 is a value, but the kernel's parameter 2 is a __local "
                          "pointer."},
                {"local memory for a __constant pointer",
                 {memory(data), value, local(16), local(16)},
                 -3,
                 2,
                 prefix + "Argument 3 is local memory, but the kernel's parameter 3 is a "
                          "__constant pointer."},
                {"local memory beyond the device's",
                 {memory(data), value, local(std::uint64_t{1} << 19), memory(table)},
                 -4,
                 5,
                 prefix + "The local memory arguments take more than the " +
                     std::to_string(answered_local_memory) +
                     " bytes of local memory of the kernel's device."},
            };
            // All mismatches run on told, the kernel that has argument information.
            for (const mismatch& c : cases)
                expect_failure(
                    checks, c.what,
                    [&](auto e) {
                        return talvo_abi_kernel_call(nullptr, told.kernel, c.arguments, 4, &range,
                                                     e);
                    },
                    c.status, c.type, c.message);
            // The suitable set: data as __global memory, amount by value, 16 elements of local
            // memory, and table as __constant memory.
            const talvo_abi_kernel_argument_s good[] = {memory(data), value, local(16),
                                                        memory(table)};
            checks.expect(
                talvo_abi_kernel_call(nullptr, told.kernel, good, 4, &range, nullptr) == 0,
                "suitable arguments run");
            // The same mismatch as cases[2], a value for the __local parameter, goes through
            // untold to OpenCL, which refuses it with its own text.
            expect_failure(
                checks, "a value for a __local pointer where the device cannot tell",
                [&](auto e) {
                    return talvo_abi_kernel_call(nullptr, untold.kernel, cases[2].arguments, 4,
                                                 &range, e);
                },
                -4, 7, "Provided argument value is not valid.");
            // Released in reverse order of allocation, before the spaces programs go at the end of
            // the body.
            talvo_abi_release_memory(nullptr, table);
            talvo_abi_release_memory(nullptr, data);
        },
        [](norvel::test::opencl_layer_config& layer) {
            // The layer answers the CL_DEVICE_LOCAL_MEM_SIZE query with 65536, which gives the
            // local memory case a known limit that its count of 2^19 exceeds.
            layer.answer_value("clGetDeviceInfo", device_local_mem_size, answered_local_memory);
        });
}

// Left registered at exit, so the shutdown's leak report drops it.
talvo_abi_memory_s* held_at_exit = nullptr;

// Registered before the process's first runtime call, so exit runs it after the library object
// has been destroyed.
void call_after_the_library_is_gone() {
    // A sentinel error pointer: the address of held_at_exit, reinterpreted, which is never an
    // error object. The calls below must replace it with null.
    talvo_abi_error_s* const untouched = reinterpret_cast<talvo_abi_error_s*>(&held_at_exit);
    talvo_abi_error_s* error = untouched;
    talvo_abi_device_array_s* devices = nullptr;
    talvo_abi_memory_s* memory = nullptr;
    const std::uint32_t value = 1;
    // After the library is gone, get_devices returns -1, hands out no array and sets the error
    // place to null.
    bool refused = talvo_abi_get_devices(nullptr, &devices, &error) == -1 && devices == nullptr &&
                   error == nullptr;
    // The sentinel is reset, so the allocation has to clear it itself.
    error = untouched;
    refused =
        refused &&
        talvo_abi_memory_allocate_typed(nullptr, "late", uint32_type, 4, &memory, &error) == -1 &&
        memory == nullptr && error == nullptr;
    // held_at_exit, still registered when shutdown ran, is refused as well.
    refused = refused && talvo_abi_fill_memory(nullptr, held_at_exit, &value, 0, 1, nullptr) == -1;
    // The parent expects exit status 0, so releasing the leftover handle and freeing a null error
    // must return normally.
    talvo_abi_release_memory(nullptr, held_at_exit);
    talvo_abi_free_error(nullptr, nullptr);
    // The line the parent looks for in the child's output; flushed because the process is exiting.
    std::puts(refused ? "refused after exit" : "answered after exit");
    std::fflush(stdout);
}

TEST(CInterfaceTest, CallsAfterTheLibraryIsGoneFailAndStartNothing) {
    norvel::test::layer_child child;
    child.config().present_all("1.2");
    // Info level, so the start and shutdown lines reach talvo.log.
    child.set("TALVO_LOG_TARGET", "file").set("TALVO_LOG_LEVEL", "info");
    const auto result = child.run([] {
        // Registered before the first runtime call. Exit runs handlers and static destructors in
        // reverse order of registration and construction, so this one runs after the library's
        // object has been destroyed.
        std::atexit(call_after_the_library_is_gone);
        talvo_abi_device_array_s* devices = nullptr;
        // The distinct exit statuses 2 and 3 tell which setup step failed.
        if (talvo_abi_get_devices(nullptr, &devices, nullptr) != 0)
            return 2;
        for (std::uint64_t i = 0; i < devices->count; ++i)
            talvo_abi_release_device(nullptr, devices->devices[i]);
        talvo_abi_free_device_array(nullptr, devices);
        // Not released before return, so the handle is still registered when shutdown runs.
        return talvo_abi_memory_allocate_typed(nullptr, "held", uint32_type, 4, &held_at_exit,
                                               nullptr) == 0
                   ? 0
                   : 3;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find("refused after exit"), std::string::npos) << result.output;
    const std::string log = norvel::test::read_file(child.directory() + "/talvo.log");
    // find equal to rfind means there is at most one start line, so the calls after exit did not
    // start the library again.
    EXPECT_EQ(log.find("Starting TALVO."), log.rfind("Starting TALVO.")) << log;
    // The library did shut down before those calls.
    EXPECT_NE(log.find("TALVO has shutdown."), std::string::npos) << log;
}

}  // namespace
