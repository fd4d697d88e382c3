// Loading device IR into programs on PoCL through the test layer: source, a failed compile,
// bad options, a binary read back, SPIR 1.2 bitcode and SPIR-V with specialization constants;
// and what programs hand out.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "device_versions.h"
#include "devices/library_kernel.h"
#include "devices/opencl_program.h"
#include "objects/data_types.h"
#include "objects/ir_header.h"
#include "opencl/opencl_1_2/program.h"

namespace norvel::talvo::library {
namespace {

using bytes = std::vector<unsigned char>;

// The text's bytes with no terminating NUL appended.
bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// The whole file is read in binary mode; a file that cannot be opened yields an empty vector,
// which the SPIR test checks for.
bytes file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Two kernels, put and twice, expected back in this order from kernel_names.
const std::string two_kernels = R"(
__kernel void put(__global int* out, int value) { out[get_global_id(0)] = value; }
__kernel void twice(__global int* out, int value) { out[get_global_id(0)] = 2 * value; }
)";

// IR codes passed to load_device_ir; the tests use these four, plus 5 once as a code the device
// refuses.
constexpr std::uint64_t source_ir = 1;
constexpr std::uint64_t spir_1_2_ir = 6;
constexpr std::uint64_t spirv_ir = 8;
constexpr std::uint64_t device_binary = 9;

// The body runs on an initialised device, which is shut down afterwards.
template <typename Version>
void run_initialised(
    norvel::test::layer_child& child,
    const std::function<void(norvel::test::child_checks&, std::shared_ptr<library_device>)>& body) {
    run_with_device<Version>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            // The device is initialised before the body and shut down after it returns, so bodies
            // never manage the device themselves.
            device->initialize();
            body(checks, device);
            device->shutdown();
        });
}

TEST(ProgramLoadingTest, SourceYieldsItsKernels) {
    norvel::test::layer_child child;
    run_initialised<version_1_2>(
        child, [](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            const auto empty = std::make_shared<empty_ir_header>();
            // The bytes after a NUL are not part of the text.
            bytes ir = bytes_of(two_kernels);
            ir.push_back(0);
            const bytes garbage = bytes_of("this is no OpenCL C");
            ir.insert(ir.end(), garbage.begin(), garbage.end());
            // Arguments in order: the empty header, the source code, the bytes, no options, and
            // the user label "first".
            const build_result first = device->load_device_ir(empty, source_ir, ir, "", "first");
            checks.expect(first.get_success(), "the program builds: " + first.get_log());
            const auto program = first.get_program();
            checks.expect(program->kernel_names() == std::vector<std::string>{"put", "twice"},
                          "its kernels");
            checks.expect(program->user_label() == "first" && !program->is_builtin(), "its label");
            checks.expect(program->device() == device, "its device");
            // Loading the same bytes with the same label again gives a program with a different
            // object identifier, so loads are never merged.
            const build_result second = device->load_device_ir(empty, source_ir, ir, "", "first");
            checks.expect(second.get_program()->object_id() != program->object_id(),
                          "two loads, two programs");

            const auto kernel = program->get_kernel("twice");
            const auto again = program->get_kernel("twice");
            // Each get_kernel call makes a new kernel object, even for the same name.
            checks.expect(kernel->object_id() != again->object_id(), "a new kernel every time");
            // The kernel points back to the program it came from and to the same device.
            checks.expect(kernel->program() == program && kernel->device() == device,
                          "the kernel's program and device");
            // A name the program does not contain throws invalid_kernel_name.
            checks.expect_throw<quarn::common::invalid_kernel_name>(
                "a kernel the program lacks", [&] { program->get_kernel("absent"); });
        });
}

TEST(ProgramLoadingTest, AFailedCompileGivesAnEmptyProgramAndTheLog) {
    norvel::test::layer_child child;
    run_initialised<version_1_2>(child, [](norvel::test::child_checks& checks,
                                           std::shared_ptr<library_device> device) {
        const auto empty = std::make_shared<empty_ir_header>();
        // The statement "out[0] = ;" has no right-hand side, so the compile fails.
        const build_result result = device->load_device_ir(
            empty, source_ir, bytes_of("__kernel void broken(__global int* out) { out[0] = ; }"),
            "", "label");
        // A failed compile comes back as a result that reports failure rather than as an
        // exception.
        checks.expect(!result.get_success(), "not a success");
        const auto program = result.get_program();
        // The program in a failed result is an empty_program, never a null pointer.
        checks.expect(dynamic_cast<empty_program*>(program.get()) != nullptr, "an empty program");
        checks.expect(program->user_label() == "label", "with the label");
        // The compiler's log is carried in the result; only the word "error" is required in it.
        checks.expect(result.get_log().find("error") != std::string::npos,
                      "with the compiler's log: " + result.get_log());
        checks.expect(program->kernel_names().empty(), "no kernel names");
        // Asking an empty program for any kernel throws std::logic_error whose message ends with
        // the requested name; note the two spaces after the full stop.
        checks.expect_throw<std::logic_error>(
            "no kernel from it", [&] { program->get_kernel("scale"); },
            "Cannot extract a kernel from an empty program.  Kernel name: scale");

        // An unknown build option throws invalid_build_options, unlike a compile error, which
        // returns a failed result.
        checks.expect_throw<quarn::common::invalid_build_options>("bad options", [&] {
            device->load_device_ir(empty, source_ir, bytes_of(two_kernels), "-no-such-option", "");
        });
        // Empty IR bytes throw invalid_value.
        checks.expect_throw<quarn::common::invalid_value>(
            "no text", [&] { device->load_device_ir(empty, source_ir, {}, "", ""); });
        // IR code 5 is refused with std::logic_error before any build, since the device does not
        // list it as supported.
        checks.expect_throw<std::logic_error>(
            "a code the device refuses",
            [&] { device->load_device_ir(empty, 5, bytes_of(two_kernels), "", ""); },
            "IR is not supported by the device.");
    });
}

TEST(ProgramLoadingTest, ABinaryReadBackLoads) {
    norvel::test::layer_child child;
    run_initialised<version_1_2>(child, [](norvel::test::child_checks& checks,
                                           std::shared_ptr<library_device> device) {
        const auto empty = std::make_shared<empty_ir_header>();
        // A source build comes first so that a real device binary can be read back from it.
        const auto built = device->load_device_ir(empty, source_ir, bytes_of(two_kernels), "", "");
        // device_binary is reached through the concrete OpenCL 1.2 program type, so the result is
        // cast to it.
        const auto* program = dynamic_cast<opencl_version_program<quarn::opencl_1_2::traits>*>(
            built.get_program().get());
        checks.expect(program != nullptr, "an OpenCL 1.2 program");
        // Stopping here avoids dereferencing a null program when the cast fails.
        if (program == nullptr)
            return;
        const bytes binary = program->device_binary();
        // The read-back bytes are loaded with the device-binary code and must build again with
        // both kernels.
        const build_result loaded = device->load_device_ir(empty, device_binary, binary, "", "");
        checks.expect(loaded.get_success(), "the binary builds: " + loaded.get_log());
        checks.expect(loaded.get_program()->kernel_names().size() == 2, "with both kernels");
        // Bytes that are no device binary throw invalid_binary rather than giving a failed result.
        checks.expect_throw<quarn::common::invalid_binary>("bytes that are no binary", [&] {
            device->load_device_ir(empty, device_binary, bytes_of("no binary"), "", "");
        });
    });
}

TEST(ProgramLoadingTest, SpirBitcodeBuildsAsSpir12) {
    norvel::test::layer_child child;
    // The layer makes the device report SPIR version 1.2 in this child, the condition under which
    // the test expects SPIR bitcode to be accepted.
    child.config().answer_text("clGetDeviceInfo", 0x40E0 /* CL_DEVICE_SPIR_VERSIONS */, "1.2");
    run_initialised<version_1_2>(child, [](norvel::test::child_checks& checks,
                                           std::shared_ptr<library_device> device) {
        const auto empty = std::make_shared<empty_ir_header>();
        // NORVEL_TEST_KERNEL_DIR is a macro naming the directory holding the prebuilt test
        // kernels.
        const bytes bitcode = file_bytes(NORVEL_TEST_KERNEL_DIR "/put_plus.bc");
        // An empty vector means the file could not be read, since file_bytes returns nothing when
        // it fails to open.
        checks.expect(!bitcode.empty(), "the test kernel is there");
        const build_result result =
            device->load_device_ir(empty, spir_1_2_ir, bitcode, "-x spir -spir-std=1.2", "spir");
        checks.expect(result.get_success(), "SPIR builds: " + result.get_log());
        // The bitcode holds a single kernel, put_plus.
        checks.expect(result.get_program()->kernel_names() == std::vector<std::string>{"put_plus"},
                      "its kernel");
    });
}

// PoCL takes no SPIR-V; the layer emulates it for devices presented as 2.1 and 2.2.
TEST(ProgramLoadingTest, SpirvReachesOpenCLAndTakesItsConstantsInOrder) {
    norvel::test::layer_child child;
    // The reference names the call log that calls_since reads from a saved mark.
    const std::string& log = child.log_calls();
    run_initialised<version_2_2>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            const auto empty = std::make_shared<empty_ir_header>();
            // Bytes that are no SPIR-V module throw invalid_value.
            checks.expect_throw<quarn::common::invalid_value>("bytes that are no module", [&] {
                device->load_device_ir(empty, spirv_ir, bytes_of("no module"), "", "");
            });

            const bytes module = file_bytes(NORVEL_TEST_KERNEL_DIR "/put_plus.spv");
            // The type code for int32_t is computed at compile time from its name.
            constexpr std::uint64_t int32 = data_type_named("int32_t");
            const std::int32_t first = 5;
            const std::int32_t second = 9;
            std::vector<spirv_specialization_constant> entries;
            // Two entries share id 7, first with value 5 then 9; the order check below expects two
            // specialisation calls, so duplicates are passed on in order, not merged.
            entries.emplace_back(7, int32, &first);
            entries.emplace_back(7, int32, &second);
            const auto constants =
                std::make_shared<spirv_specialization_constant_array>(std::move(entries));
            // calls_since advances mark to the end of the log; this first call discards everything
            // logged so far, so the next call returns only the calls made by this load.
            std::size_t mark = 0;
            norvel::test::calls_since(log, mark);
            const build_result result = device->load_device_ir(constants, spirv_ir, module, "", "");
            checks.expect(result.get_success(), "SPIR-V builds: " + result.get_log());
            const auto calls = norvel::test::calls_since(log, mark);
            std::vector<std::string> order;
            // Only the three calls that show the build sequence are kept, in their logged order.
            for (const std::string& call : calls)
                if (call == "clCreateProgramWithIL" ||
                    call == "clSetProgramSpecializationConstant" || call == "clBuildProgram")
                    order.push_back(call);
            checks.expect(order == std::vector<std::string>{"clCreateProgramWithIL",
                                                            "clSetProgramSpecializationConstant",
                                                            "clSetProgramSpecializationConstant",
                                                            "clBuildProgram"},
                          "made, specialised twice, then built");

            std::vector<spirv_specialization_constant> too_large;
            // 4294967296 is 2^32, one more than the largest id that fits in 32 bits.
            too_large.emplace_back(4294967296u, int32, &first);
            const auto refused =
                std::make_shared<spirv_specialization_constant_array>(std::move(too_large));
            // The mark is moved past the successful build so that only the refused load's calls
            // are examined.
            norvel::test::calls_since(log, mark);
            checks.expect_throw<std::logic_error>(
                "an id above 32 bits",
                [&] { device->load_device_ir(refused, spirv_ir, module, "", ""); },
                "SPIR-V specialization constant id 4294967296 is not representable in 32-bits for "
                "OpenCL.");
            // The id check throws before clBuildProgram is reached for the refused constants.
            checks.expect(!called(norvel::test::calls_since(log, mark), "clBuildProgram"),
                          "nothing is built");
        });
}

// Devices presented as 2.1 must also route SPIR-V through clCreateProgramWithIL.
TEST(ProgramLoadingTest, SpirvOn21ReachesCreateProgramWithIL) {
    norvel::test::layer_child child;
    const std::string& log = child.log_calls();
    run_initialised<version_2_1>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_device> device) {
            const auto empty = std::make_shared<empty_ir_header>();
            checks.expect_throw<quarn::common::invalid_value>("bytes that are no module", [&] {
                device->load_device_ir(empty, spirv_ir, bytes_of("no module"), "", "");
            });
            // With mark at 0 every logged call counts; the only load here is the refused module,
            // so the check expects that load to have reached clCreateProgramWithIL before
            // invalid_value was raised.
            std::size_t mark = 0;
            checks.expect(called(norvel::test::calls_since(log, mark), "clCreateProgramWithIL"),
                          "through clCreateProgramWithIL");
        });
}

}  // namespace
}  // namespace norvel::talvo::library
