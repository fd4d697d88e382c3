// Intermediate language through libqv and the OpenCL test layer on PoCL: the intermediate
// language a program reports, the cl_khr_il_program extension with and without its entry
// point, SPIR 1.2 bitcode, and SPIR-V with its specialization constants on 2.1 and 2.2 (which
// the layer emulates: PoCL takes no SPIR-V).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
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

// Both suites use the same fixture under two names, so each can run over its own list of versions.
template <typename Version>
using IntermediateLanguage = test::ProgramTest<Version>;

template <typename Version>
using SpirV = test::ProgramTest<Version>;

using extension_versions = ::testing::Types<test::opencl_1_2_version, test::opencl_2_0_version,
                                            test::opencl_2_1_version, test::opencl_2_2_version>;
// The cl_khr_il_program extension is tried on every version from 1.2 through 2.2.
TYPED_TEST_SUITE(IntermediateLanguage, extension_versions, test::version_names);

using spirv_versions = ::testing::Types<test::opencl_2_1_version, test::opencl_2_2_version>;
// Only 2.1 and 2.2 are run for create_program_from_il and il().
TYPED_TEST_SUITE(SpirV, spirv_versions, test::version_names);

constexpr std::uint32_t program_il = 0x1169;            // CL_PROGRAM_IL(_KHR)
constexpr std::uint32_t device_spir_versions = 0x40E0;  // CL_DEVICE_SPIR_VERSIONS
constexpr std::uint32_t put_plus_constant = 7;          // the SPIR-V kernel's SpecId

// Reads the whole file under NORVEL_TEST_KERNEL_DIR in binary mode, so each byte of the module or
// bitcode arrives unchanged.
std::vector<unsigned char> test_kernel(const std::string& file) {
    std::ifstream in(std::string(NORVEL_TEST_KERNEL_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The extension's functions of the version under test.
template <typename Version>
struct il_extension;
// Specializes il_extension for one version by forwarding to the cl_khr_il_program functions in
// that version's namespace. The typed tests can then call one name whatever the version is.
#define NORVEL_TEST_IL_EXTENSION(Namespace)                                                 \
    template <>                                                                             \
    struct il_extension<test::Namespace##_version> {                                        \
        template <typename... Arguments>                                                    \
        static auto create_program_with_il(const Arguments&... arguments) {                 \
            return quarn::Namespace::extension::cl_khr_il_program::create_program_with_il(  \
                arguments...);                                                              \
        }                                                                                   \
        static std::string get_program_il(const quarn::Namespace::program& program) {       \
            return quarn::Namespace::extension::cl_khr_il_program::get_program_il(program); \
        }                                                                                   \
    };
NORVEL_TEST_IL_EXTENSION(opencl_1_2)
NORVEL_TEST_IL_EXTENSION(opencl_2_0)
NORVEL_TEST_IL_EXTENSION(opencl_2_1)
NORVEL_TEST_IL_EXTENSION(opencl_2_2)
#undef NORVEL_TEST_IL_EXTENSION

// Runs put_plus with the value on the first device and returns what it wrote.
template <typename Program>
std::int32_t put_plus(Program& program, const test::kernel_run_target& target, std::int32_t value) {
    // Argument 0 is a one-int output buffer and argument 1 is the value. A failed run gives -1,
    // and any other run gives the first int read back. With the module's specialization constant
    // left unset, 5 comes back as 1005.
    auto kernel = program.create_kernel("put_plus");
    test::int_buffer out(target, 1);
    kernel.set_argument_raw(0, sizeof(void*), out.argument());
    kernel.set_argument_raw(1, sizeof(value), &value);
    if (test::run_kernel(target, raw::get_raw_handle(kernel)) != 0)
        return -1;
    return test::read_ints(target, out, 1).front();
}

TYPED_TEST(IntermediateLanguage, ProgramsReportEveryByteOfIt) {
    // The values run 1 to 251 and then start again at 1 (i = 250 gives 251, i = 251 gives 1). No
    // byte is 0, so a read that stops at a zero byte would come up short of 1000.
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes.push_back(static_cast<char>(i % 251 + 1));
    }
    // The layer answers clGetProgramInfo for program_il with these bytes, whatever program it is
    // asked about.
    this->child_.config().answer_bytes("clGetProgramInfo", program_il, bytes);
    this->run([&](test::child_checks& checks, auto& s) {
        const auto made = s.on.create_program_from_source(test::two_kernels_source);
        checks.expect(il_extension<TypeParam>::get_program_il(made) == bytes,
                      "the extension reads all 1000 bytes");
        // il() is only checked on versions whose index is 4 or more.
        if constexpr (TypeParam::index >= 4) {
            checks.expect(made.il() == std::vector<unsigned char>(bytes.begin(), bytes.end()),
                          "il() reads all 1000 bytes");
        }
    });
}

TYPED_TEST(IntermediateLanguage, WithoutTheEntryPointTheExtensionIsRefused) {
    // The layer hides clCreateProgramWithILKHR, so the extension cannot find its entry point and
    // raises logic_error with the text checked below.
    this->child_.without("clCreateProgramWithILKHR");
    this->run([](test::child_checks& checks, auto& s) {
        const std::vector<unsigned char> spirv = test_kernel("put_plus.spv");
        checks.expect_throw<std::logic_error>(
            "no clCreateProgramWithILKHR",
            [&] {
                il_extension<TypeParam>::create_program_with_il(s.on, spirv.data(), spirv.size());
            },
            "Failed to extract clCreateProgramWithILKHR function address, is the "
            "cl_khr_il_program extension actually supported?");
    });
}

TYPED_TEST(IntermediateLanguage, SpirBitcodeBuildsAndRuns) {
    using device_binary = quarn::generic::device_binary<typename TestFixture::traits>;
    // The device is made to report SPIR version 1.2, which the bitcode build below relies on.
    this->child_.config().answer_text("clGetDeviceInfo", device_spir_versions, "1.2");
    this->run([](test::child_checks& checks, auto& s) {
        auto program = s.on.create_program_from_binary(
            {device_binary{s.devices[0], test_kernel("put_plus.bc")}});
        // The options select SPIR 1.2 input. A failed build shows its log in the check message.
        program.build(s.devices, "-x spir -spir-std=1.2", nullptr, nullptr);
        checks.expect(program.build_status(s.devices[0]) == test::build_success,
                      "SPIR 1.2 builds: " + program.build_log(s.devices[0]));
        checks.expect(put_plus(program, s.target(), 5) == 1005, "and runs");
    });
}

TYPED_TEST(SpirV, AKernelFromSpirVRunsAndTheProgramKeepsItsModule) {
    this->run([](test::child_checks& checks, auto& s) {
        const std::vector<unsigned char> spirv = test_kernel("put_plus.spv");
        // The core entry point takes the module as a vector, and il() must return it unchanged.
        auto program = s.on.create_program_from_il(spirv);
        checks.expect(program.il() == spirv, "the program holds the module");
        checks.expect(il_extension<TypeParam>::get_program_il(program) ==
                          std::string(spirv.begin(), spirv.end()),
                      "the extension reads the whole module");
        program.build(s.devices, "", nullptr, nullptr);
        checks.expect(program.build_status(s.devices[0]) == test::build_success,
                      "the module builds: " + program.build_log(s.devices[0]));
        checks.expect(put_plus(program, s.target(), 5) == 1005, "and runs");

        // The same module goes through the extension as a pointer and a size. It is built with an
        // empty device list and run with 1, which gives 1001.
        auto by_extension =
            il_extension<TypeParam>::create_program_with_il(s.on, spirv.data(), spirv.size());
        by_extension.build({}, "", nullptr, nullptr);
        checks.expect(put_plus(by_extension, s.target(), 1) == 1001,
                      "a program made through the extension runs too");

        // Four bytes that are no SPIR-V module are refused with invalid_value.
        checks.expect_throw<common::invalid_value>("bytes that are no module", [&] {
            s.on.create_program_from_il(std::vector<unsigned char>{1, 2, 3, 4});
        });
    });
}

// Specialization constants are checked on 2.2 alone.
class SpecializationConstants : public test::ProgramTest<test::opencl_2_2_version> {};

TEST_F(SpecializationConstants, AConstantSetBeforeTheBuildChangesTheResult) {
    run([](test::child_checks& checks, auto& s) {
        auto program = s.on.create_program_from_il(test_kernel("put_plus.spv"));
        const std::int32_t five = 5;
        // The constant is set before build so that it takes effect. It replaces the 1000 the
        // kernel adds, so 5 plus 5 gives 10.
        program.set_specialization_constant_raw(put_plus_constant, sizeof(five), &five);
        program.build(s.devices, "", nullptr, nullptr);
        checks.expect(put_plus(program, s.target(), 5) == 10, "the constant set replaces 1000");

        // The module has no SpecId 3, so invalid_spec_id is raised.
        checks.expect_throw<common::invalid_spec_id>("an id the module lacks", [&] {
            program.set_specialization_constant_raw(3, sizeof(five), &five);
        });
        // A bool is sent as one byte, which does not match the size of constant 7, so
        // invalid_value is raised.
        checks.expect_throw<common::invalid_value>("a size that does not fit", [&] {
            program.set_specialization_constant(put_plus_constant, true);
        });
    });
}

TEST_F(SpecializationConstants, ABooleanReachesOpenCLAsOneByteAndTheReleaseCallbackAsGiven) {
    run([](test::child_checks& checks, auto& s) {
        auto program = s.on.create_program_from_source(test::two_kernels_source);
        // Reads the call log and searches it from its end, so the newest call of that function
        // wins. An empty vector is returned when no such call was logged.
        const auto last_call = [&](const std::string& function) {
            const std::vector<test::logged_call> calls = test::read_call_log(s.call_log);
            const auto found = std::find_if(calls.rbegin(), calls.rend(), [&](const auto& call) {
                return call.function == function;
            });
            return found == calls.rend() ? std::vector<std::uint64_t>{} : found->arguments;
        };
        // PoCL takes no specialization constants for a program from source.
        checks.expect_throw<common::invalid_program>("a constant of a source program", [&] {
            program.set_specialization_constant(7, true);
        });
        // The logged arguments are the program, the id, the size and the value's address. A bool
        // must reach OpenCL as a size of 1 with a non-null address.
        const std::vector<std::uint64_t> constant = last_call("clSetProgramSpecializationConstant");
        checks.expect(
            constant.size() == 4 && constant[1] == 7 && constant[2] == 1 && constant[3] != 0,
            "id 7, one byte");

        // notify does nothing. Only its address and the address of user_data are compared with
        // what was logged.
        const auto notify = [](_qv_cl_program*, void*) {};
        int user_data = 0;
        // PoCL refuses the callback with invalid_operation, but the call is still logged with its
        // arguments.
        checks.expect_throw<common::invalid_operation>("a release callback on PoCL", [&] {
            program.set_release_callback(notify, &user_data);
        });
        const std::vector<std::uint64_t> callback = last_call("clSetProgramReleaseCallback");
        checks.expect(callback.size() == 3 && callback[1] != 0 &&
                          callback[2] == reinterpret_cast<std::uintptr_t>(&user_data),
                      "the callback and its user data as given");
    });
}

}  // namespace
