// Kernels of every version through libqv and the OpenCL test layer on PoCL: arguments as they
// reach OpenCL and the kernel, clones and (2.1 on) copies, and the kernel, work-group,
// argument and sub-group queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "common/errors.h"
#include "opencl_layer_control.h"
#include "program_fixture.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace common = quarn::common;
namespace raw = quarn::generic::raw;

namespace {

// TestFixture supplies the version's kernel type, built(), run() and the child's scene; the suite
// repeats each test for every entry in test::all_versions.
template <typename Version>
using Kernel = test::ProgramTest<Version>;

TYPED_TEST_SUITE(Kernel, test::all_versions, test::version_names);

template <typename Version>
using KernelCopies = test::ProgramTest<Version>;

using copying_versions = ::testing::Types<test::opencl_2_1_version, test::opencl_2_2_version>;
// Only the 2.1 and 2.2 versions run this suite, since only their kernels have copy operations.
TYPED_TEST_SUITE(KernelCopies, copying_versions, test::version_names);

// Argument information comes with OpenCL 1.2.
template <typename Version>
using KernelArguments = test::ProgramTest<Version>;
using argument_info_versions = ::testing::Types<test::opencl_1_2_version, test::opencl_2_0_version,
                                                test::opencl_2_1_version, test::opencl_2_2_version>;
TYPED_TEST_SUITE(KernelArguments, argument_info_versions, test::version_names);

// Shared virtual memory comes with OpenCL 2.0.
template <typename Version>
using KernelExecution = test::ProgramTest<Version>;
using svm_versions =
    ::testing::Types<test::opencl_2_0_version, test::opencl_2_1_version, test::opencl_2_2_version>;
TYPED_TEST_SUITE(KernelExecution, svm_versions, test::version_names);

constexpr std::uint32_t address_global = 0x119B;   // CL_KERNEL_ARG_ADDRESS_GLOBAL
constexpr std::uint32_t address_private = 0x119E;  // CL_KERNEL_ARG_ADDRESS_PRIVATE
constexpr std::uint32_t access_none = 0x11A3;      // CL_KERNEL_ARG_ACCESS_NONE
// This is what run_kernel returns when a kernel is launched with an argument still unset, as a
// fresh clone is.
constexpr std::int32_t invalid_kernel_args = -52;  // CL_INVALID_KERNEL_ARGS

// The last logged call of the function, as its arguments.
std::vector<std::uint64_t> last_call(const std::string& log, const std::string& function) {
    // Each logged call holds its function name and its arguments widened to 64 bits, in call
    // order.
    const std::vector<test::logged_call> calls = test::read_call_log(log);
    // Searching with reverse iterators finds the most recent matching call, not the first.
    const auto found = std::find_if(calls.rbegin(), calls.rend(),
                                    [&](const auto& call) { return call.function == function; });
    // When the function was never logged, the result is empty, so the size checks below fail
    // instead of indexing past the end.
    return found == calls.rend() ? std::vector<std::uint64_t>{} : found->arguments;
}

// Sets the kernel's output buffer and value, as the test kernels take them.
template <typename K>
void set_output(K& k, const test::int_buffer& out, std::int32_t value) {
    // Argument 0 takes the buffer as pointer-sized bytes at the address of its handle, so OpenCL
    // reads the cl_mem itself.
    k.set_argument_raw(0, sizeof(void*), out.argument());
    // Argument 1 is the int itself, passed as 4 bytes by value.
    k.set_argument_raw(1, sizeof(value), &value);
}

TYPED_TEST(Kernel, OnlyTwoPointOneAndLaterCopyKernels) {
    using kernel = typename TestFixture::kernel;
    // Index 4 and up are the 2.1 and 2.2 versions, which are the only ones whose kernels must be
    // copyable.
    constexpr bool copies = TypeParam::index >= 4;
    static_assert(std::is_copy_constructible_v<kernel> == copies);
    static_assert(std::is_copy_assignable_v<kernel> == copies);
    // Moves stay noexcept for every version, whether or not copying exists.
    static_assert(std::is_nothrow_move_constructible_v<kernel>);
    static_assert(std::is_nothrow_move_assignable_v<kernel>);
}

TYPED_TEST(Kernel, ArgumentsReachTheKernelAndTheirFormsReachOpenCL) {
    this->run([](test::child_checks& checks, auto& s) {
        auto program = TestFixture::built(checks, s, test::two_kernels_source);
        auto put = program.create_kernel("put");
        test::int_buffer out(s.target(), 2);
        set_output(put, out, 5);
        // Two work items each write 5, so both zeroed ints must read back as 5.
        checks.expect(test::run_kernel(s.target(), raw::get_raw_handle(put), 2) == 0 &&
                          test::read_ints(s.target(), out, 2) == std::vector<std::int32_t>{5, 5},
                      "the kernel writes the value it was given");

        put.set_argument(0, nullptr);
        const std::vector<std::uint64_t> null_argument = last_call(s.call_log, "clSetKernelArg");
        // The logged clSetKernelArg arguments are kernel, index, size and value pointer: here
        // index 0, size 8 and a null value pointer.
        checks.expect(null_argument.size() == 4 && null_argument[1] == 0 && null_argument[2] == 8 &&
                          null_argument[3] == 0,
                      "a null pointer is 8 bytes of no value");
        // A size of 0 for local memory must come back as invalid_arg_size.
        checks.expect_throw<common::invalid_arg_size>("local memory of 0 bytes", [&] {
            put.set_argument(0, typename TestFixture::local_memory{0});
        });
        const std::vector<std::uint64_t> local = last_call(s.call_log, "clSetKernelArg");
        // Had the binding thrown before calling OpenCL, the last logged call would still be the
        // null-pointer one with size 8. Size 0 here shows the call reached OpenCL and its error
        // became the exception.
        checks.expect(local.size() == 4 && local[2] == 0 && local[3] == 0,
                      "local memory is its size and no value");
        // The put kernel takes two arguments, so index 2 is one past the last.
        checks.expect_throw<common::invalid_arg_index>("an index past the arguments",
                                                       [&] { put.set_argument_raw(2, 4, &out); });

        auto local_kernel =
            TestFixture::built(checks, s,
                               "__kernel void scratch(__local int* room) { room[0] = 1; }")
                .create_kernel("scratch");
        // 64 bytes of local memory and the default single work item are enough for room[0].
        local_kernel.set_argument(0, typename TestFixture::local_memory{64});
        checks.expect(test::run_kernel(s.target(), raw::get_raw_handle(local_kernel)) == 0,
                      "a kernel with local memory runs");
    });
}

TYPED_TEST(Kernel, MemoryObjectsAndSamplersGoToOpenCLByTheirHandleWithoutAReference) {
    this->run([](test::child_checks& checks, auto& s) {
        constexpr quarn::generic::mem_flags read_write = 1;  // CL_MEM_READ_WRITE
        auto buffer = s.on.create_buffer(read_write, 2 * sizeof(std::int32_t), nullptr);
        auto sampler = s.on.create_sampler(false, quarn::generic::sampler_addressing_mode::clamp,
                                           quarn::generic::sampler_filter_mode::nearest);
        auto program = TestFixture::built(
            checks, s,
            "__kernel void sampled(__global int* out, sampler_t s, int value) {\n"
            "    out[get_global_id(0)] = value;\n"
            "}\n");
        auto sampled = program.create_kernel("sampled");
        std::size_t mark = 0;
        // This first call moves the mark to the end of the log, so the later call lists only the
        // calls the two set_argument calls made.
        test::calls_since(s.call_log, mark);
        sampled.set_argument(0, buffer);
        const std::vector<std::uint64_t> memory = last_call(s.call_log, "clSetKernelArg");
        sampled.set_argument(1, sampler);
        const std::vector<std::uint64_t> sampler_call = last_call(s.call_log, "clSetKernelArg");
        const std::vector<std::string> calls = test::calls_since(s.call_log, mark);
        // Exactly two calls means the binding neither retained nor released the buffer or the
        // sampler while setting them.
        checks.expect(calls == std::vector<std::string>{"clSetKernelArg", "clSetKernelArg"},
                      "one call each, no retain or release");
        // Both are 8 bytes at a non-null address: the address of the handle, not the handle's
        // value as a pointer.
        checks.expect(memory.size() == 4 && memory[2] == 8 && memory[3] != 0 &&
                          sampler_call.size() == 4 && sampler_call[2] == 8 && sampler_call[3] != 0,
                      "8 bytes at the address of a handle");
        const std::int32_t value = 11;
        sampled.set_argument_raw(2, sizeof(value), &value);
        // The buffer was created without host data, but both work items write 11, so both ints are
        // known after the run.
        checks.expect(test::run_kernel(s.target(), raw::get_raw_handle(sampled), 2) == 0 &&
                          test::read_ints(s.target(), raw::get_raw_handle(buffer), 2) ==
                              std::vector<std::int32_t>{11, 11},
                      "the kernel writes into the buffer");
    });
}

TYPED_TEST(Kernel, AClonesStartsWithoutArguments) {
    this->run([](test::child_checks& checks, auto& s) {
        auto program = TestFixture::built(checks, s, test::two_kernels_source);
        auto put = program.create_kernel("put");
        test::int_buffer out(s.target(), 1);
        set_output(put, out, 3);
        // The program's count is taken before cloning, so the check below measures only what the
        // clone adds.
        const std::uint32_t program_count = raw::refcount(program);
        auto clone = put.clone();
        checks.expect(clone.function_name() == "put", "the same function");
        checks.expect(raw::get_raw_handle(clone) != raw::get_raw_handle(put),
                      "another OpenCL kernel");
        // The clone's new OpenCL kernel holds one reference on the program. Any more would mean an
        // extra wrapper still holds one.
        checks.expect(raw::refcount(program) == program_count + 1,
                      "only the clone holds the program, not a leftover wrapper");
        // Arguments are not cloned, so launching the clone fails with the unset-argument status.
        checks.expect(
            test::run_kernel(s.target(), raw::get_raw_handle(clone)) == invalid_kernel_args,
            "the clone has no arguments");
    });
}

TYPED_TEST(KernelCopies, ACopyKeepsTheArgumentsAndACopyAssignmentSharesNone) {
    using kernel = typename TestFixture::kernel;
    this->run([](test::child_checks& checks, auto& s) {
        auto program = TestFixture::built(checks, s, test::two_kernels_source);
        kernel put = program.create_kernel("put");
        test::int_buffer out(s.target(), 1);
        set_output(put, out, 7);
        // Every kernel here writes into the same one-int buffer, so each run overwrites out[0] and
        // the read shows only that run's value.
        const auto runs_to = [&](const kernel& k, std::int32_t expected) {
            return test::run_kernel(s.target(), raw::get_raw_handle(k)) == 0 &&
                   test::read_ints(s.target(), out, 1).front() == expected;
        };

        kernel by_copy = put.copy();
        checks.expect(runs_to(by_copy, 7), "copy() keeps the arguments");
        // The count is taken before copy construction: if the copy only retained put, the count
        // would rise.
        const std::uint32_t count = raw::refcount(put);
        kernel constructed(put);
        checks.expect(raw::refcount(put) == count &&
                          raw::get_raw_handle(constructed) != raw::get_raw_handle(put),
                      "copy construction makes a new OpenCL kernel");
        checks.expect(runs_to(constructed, 7), "copy construction keeps the arguments");

        // Starting from a clone, which has no arguments, means the 7 seen after assignment can
        // only come from the copy.
        kernel assigned = put.clone();
        assigned = put;
        checks.expect(raw::get_raw_handle(assigned) != raw::get_raw_handle(put) &&
                          raw::refcount(put) == count,
                      "copy assignment makes a new OpenCL kernel too");
        checks.expect(runs_to(assigned, 7), "copy assignment keeps the arguments");
        const std::int32_t other = 9;
        // Only the copy's value argument changes; its buffer argument still points at the shared
        // out.
        assigned.set_argument_raw(1, sizeof(other), &other);
        // Running put after the copy ran with 9 shows put's own argument is still 7.
        checks.expect(runs_to(put, 7), "an argument set on the copy leaves the source");
        checks.expect(runs_to(assigned, 9), "and reaches the copy");

        const _qv_cl_kernel* before = raw::get_raw_handle(assigned);
        // Assigning to itself must neither make a new kernel nor release the current one.
        assigned = assigned;
        checks.expect(raw::get_raw_handle(assigned) == before, "self-assignment changes nothing");
    });
}

TYPED_TEST(Kernel, WorkGroupQueriesAnswerForADevice) {
    this->run([](test::child_checks& checks, auto& s) {
        auto plain = TestFixture::built(checks, s, test::two_kernels_source).create_kernel("put");
        // The launch scene presents exactly one device, so devices[0] is the only one.
        const auto& d = s.devices[0];
        checks.expect(plain.max_work_group_size(d) > 0, "a work-group size");
        checks.expect(plain.compile_work_group_size(d) == std::array<std::size_t, 3>{0, 0, 0},
                      "no size was asked for at compile time");
        // The value is not checked; the query only has to succeed.
        plain.local_mem_size(d);
        // Index 1 and up are versions from 1.1 on, where these two queries exist.
        if constexpr (TypeParam::index >= 1) {
            checks.expect(plain.preferred_work_group_size_multiple(d) > 0, "a size multiple");
            plain.private_mem_per_work_item(d);
        }
        auto sized = TestFixture::built(checks, s,
                                        "__kernel __attribute__((reqd_work_group_size(2, 1, 1))) "
                                        "void sized(__global int* out) { out[0] = 1; }")
                         .create_kernel("sized");
        checks.expect(sized.compile_work_group_size(d) == std::array<std::size_t, 3>{2, 1, 1},
                      "the size asked for at compile time");
        // Index 2 and up are versions from 1.2 on, which add the attributes and global work size
        // queries.
        if constexpr (TypeParam::index >= 2) {
            checks.expect(plain.attributes().empty(), "no attributes");
            // max_global_work_size applies only to built-in kernels, so a kernel from source must
            // raise invalid_value.
            checks.expect_throw<common::invalid_value>(
                "the global size of a kernel that is not built in",
                [&] { plain.max_global_work_size(d); });
        }
    });
}

TYPED_TEST(KernelArguments, QueriesNeedTheArgumentInformationOption) {
    this->run([](test::child_checks& checks, auto& s) {
        auto informed =
            TestFixture::built(checks, s, test::two_kernels_source, "-cl-kernel-arg-info")
                .create_kernel("put");
        checks.expect(informed.argument_name(0) == "out" && informed.argument_name(1) == "value",
                      "the names");
        checks.expect(
            informed.argument_type_name(0) == "int*" && informed.argument_type_name(1) == "int",
            "the type names");
        checks.expect(informed.argument_address_qualifier(0) == address_global &&
                          informed.argument_address_qualifier(1) == address_private,
                      "the address qualifiers");
        checks.expect(informed.argument_access_qualifier(0) == access_none, "no access");
        checks.expect(informed.argument_type_qualifier(0) == 0, "no type qualifier");

        auto uninformed =
            TestFixture::built(checks, s, test::two_kernels_source).create_kernel("put");
        checks.expect_throw<common::kernel_arg_info_not_available>(
            "a program built without argument information", [&] { uninformed.argument_name(0); });
    });
}

TYPED_TEST(KernelExecution, SharedVirtualMemoryAndSubGroupsReachOpenCLAsTheyAreGiven) {
    this->run([](test::child_checks& checks, auto& s) {
        auto put = TestFixture::built(checks, s, test::two_kernels_source).create_kernel("put");
        // OpenCL errors are swallowed here because only the logged call is compared, whether or
        // not PoCL accepts the setting.
        const auto exec_info = [&](auto set) {
            try {
                set();
            } catch (const common::opencl_error&) {
                // Only what reaches OpenCL is looked at here.
            }
            return last_call(s.call_log, "clSetKernelExecInfo");
        };
        const auto none = exec_info([&] { put.set_svm_pointers({}); });
        // An empty pointer list is sent as size 0 with a null value pointer; index 1 of the log
        // holds the exec-info parameter name.
        checks.expect(none.size() == 4 && none[1] == 0x11B6 && none[2] == 0 && none[3] == 0,
                      "no pointers: size 0 and no value");
        int places[3];
        const auto three = exec_info([&] {
            put.set_svm_pointers({&places[0], &places[1], &places[2]});
        });
        // Three pointers of 8 bytes each make 24 bytes, sent from a non-null array.
        checks.expect(three.size() == 4 && three[2] == 24 && three[3] != 0,
                      "three pointers: 24 bytes");
        const auto flag = exec_info([&] { put.set_fine_grain_system_flag(true); });
        // The flag goes to OpenCL as 4 bytes, the size of a cl_bool.
        checks.expect(flag.size() == 4 && flag[1] == 0x11B7 && flag[2] == 4,
                      "the fine-grain flag is a 4-byte boolean");
        // Index 4 and up are 2.1 and 2.2, where the sub-group query exists; PoCL answers it with
        // invalid_operation.
        if constexpr (TypeParam::index >= 4) {
            checks.expect_throw<common::invalid_operation>(
                "sub-groups on PoCL", [&] { put.get_max_num_sub_groups(s.devices[0]); });
        }
    });
}

}  // namespace
