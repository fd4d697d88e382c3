// The context's program factories of every version through libqv and the OpenCL test layer on
// PoCL: built-in kernels by name, linking compiled programs, and what reaches OpenCL.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/errors.h"
#include "opencl_layer_control.h"
#include "program_fixture.h"

namespace quarn = norvel::quarn;
namespace test = norvel::test;
namespace common = quarn::common;
namespace raw = quarn::generic::raw;

namespace {

template <typename Version>
using ProgramFactories = test::ProgramTest<Version>;

using linking_versions = ::testing::Types<test::opencl_1_2_version, test::opencl_2_0_version,
                                          test::opencl_2_1_version, test::opencl_2_2_version>;
TYPED_TEST_SUITE(ProgramFactories, linking_versions, test::version_names);

// Two of the built-in kernels PoCL lists.
const std::vector<std::string> builtin_kernels{"pocl.add.i8",
                                               "org.khronos.openvx.scale_image.nn.u8"};

TYPED_TEST(ProgramFactories, BuiltInKernelsAreNamedInOneList) {
    this->run([](test::child_checks& checks, auto& s) {
        // PoCL cannot build its built-in kernels here, so only their creation is looked at.
        auto both = s.on.create_program_from_builtin_kernels(s.devices, builtin_kernels);
        checks.expect(raw::get_raw_handle(both) != nullptr, "a program of both kernels");
        checks.expect_throw<common::invalid_value>("one of the names unknown", [&] {
            s.on.create_program_from_builtin_kernels(s.devices, {builtin_kernels[0], "no.such"});
        });
        checks.expect_throw<common::invalid_value>("a kernel the device lacks", [&] {
            s.on.create_program_from_builtin_kernels(s.devices, {"no.such.kernel"});
        });
    });
}

TYPED_TEST(ProgramFactories, CompiledProgramsLinkIntoOneThatRuns) {
    using program = typename TestFixture::program;
    this->run([](test::child_checks& checks, auto& s) {
        program caller = s.on.create_program_from_source(
            "int triple(int x);\n"
            "__kernel void put(__global int* out, int value) { out[0] = triple(value); }\n");
        program callee = s.on.create_program_from_source("int triple(int x) { return 3 * x; }\n");
        checks.expect(test::compile_program(raw::get_raw_handle(caller), "") == 0 &&
                          test::compile_program(raw::get_raw_handle(callee), "") == 0,
                      "both compile");

        program linked = s.on.link_programs({}, {caller, callee}, "", nullptr, nullptr);
        auto put = linked.create_kernel("put");
        test::int_buffer out(s.target(), 1);
        const std::int32_t value = 5;
        put.set_argument_raw(0, sizeof(void*), out.argument());
        put.set_argument_raw(1, sizeof(value), &value);
        checks.expect(test::run_kernel(s.target(), raw::get_raw_handle(put)) == 0 &&
                          test::read_ints(s.target(), out, 1).front() == 15,
                      "the linked kernel calls across programs");

        // Linked alone the caller misses its callee; the program OpenCL hands back for the
        // failed link is given back.
        std::size_t mark = 0;
        test::calls_since(s.call_log, mark);
        checks.expect_throw<common::link_program_failure>("a missing function", [&] {
            s.on.link_programs(s.devices, {caller}, "", nullptr, nullptr);
        });
        const std::vector<std::string> calls = test::calls_since(s.call_log, mark);
        const auto link = std::find(calls.begin(), calls.end(), "clLinkProgram");
        checks.expect(
            link != calls.end() && std::find(link, calls.end(), "clReleaseProgram") != calls.end(),
            "the failed link's program is released");
    });
}

}  // namespace
