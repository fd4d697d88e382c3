// Kernels on PoCL through the test layer: launch sizes from the work-group queries, the
// compile-time size, the largest global size by address bits, and fresh kernels per launch.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "device_versions.h"
#include "devices/opencl_kernel.h"
#include "objects/ir_header.h"
#include "opencl/generic/raw.h"
#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/kernel_launches.h"
#include "opencl/opencl_1_2/memory_object.h"

namespace norvel::talvo::library {
namespace {

// The key under which the layer answers the device's address bits.
constexpr std::uint32_t device_address_bits = 0x100D;  // CL_DEVICE_ADDRESS_BITS

// put writes its value argument to every element; fixed declares a required work-group size of 8
// by 4 by 1.
const std::string kernels = R"(
__kernel void put(__global int* out, int value) { out[get_global_id(0)] = value; }
__kernel __attribute__((reqd_work_group_size(8, 4, 1)))
void fixed(__global int* out) { out[get_global_id(0)] = 1; }
)";

// The body gets the program of the source, built with the options, on an initialised device.
template <typename Version>
void run_with_kernels(
    norvel::test::layer_child& child,
    const std::function<void(norvel::test::child_checks&, std::shared_ptr<library_program>)>& body,
    const std::string& options = "") {
    // Runs the body on an initialized device with the kernels built from source, and shuts the
    // device down after the body.
    run_with_device<Version>(child, [&](norvel::test::child_checks& checks,
                                        std::shared_ptr<library_device> device) {
        device->initialize();
        // Code 1 with an empty header loads the text as source.
        const build_result built = device->load_device_ir(
            std::make_shared<empty_ir_header>(), 1, {kernels.begin(), kernels.end()}, options, "");
        // The build log is added to the label so that a failed build shows why.
        checks.expect(built.get_success(), "the kernels build: " + built.get_log());
        // The body is skipped when the build failed, since there is no program.
        if (built.get_success())
            body(checks, built.get_program());
        device->shutdown();
    });
}

// Each suggested local size spreads the largest work group over its dimensions: 4096 in one, 64 ×
// 64 = 4096 in two, and 16 × 16 × 16 = 4096 in three.
TEST(KernelTest, SuggestedSizesSpreadTheLargestWorkGroup) {
    norvel::test::layer_child child;
    run_with_kernels<version_1_2>(child, [](norvel::test::child_checks& checks,
                                            std::shared_ptr<library_program> program) {
        const auto kernel = program->get_kernel("put");
        checks.expect(kernel->suggested_local_size(1) == launch_sizes{4096, 1, 1}, "one dimension");
        checks.expect(kernel->suggested_local_size(2) == launch_sizes{64, 64, 1}, "two");
        checks.expect(kernel->suggested_local_size(3) == launch_sizes{16, 16, 16}, "three");
        checks.expect(kernel->required_work_group_size() == launch_sizes{0, 0, 0}, "none required");
        // Dimensions outside 1 to 3 throw with a message naming the limit and the given value.
        for (const std::uint64_t dimension : {0, 4}) {
            checks.expect_throw<std::runtime_error>(
                "dimension " + std::to_string(dimension),
                [&] { kernel->suggested_local_size(dimension); },
                "Maximum work dimension is 3, but work-dimension of " + std::to_string(dimension) +
                    " was provided.");
        }
        checks.expect(kernel->max_compute_units() > 0, "compute units");
    });
}

// A kernel with a required work-group size returns that size for any dimension, even 0 and 7,
// which throw for put.
TEST(KernelTest, ACompiledWorkGroupSizeWinsInEveryDimension) {
    norvel::test::layer_child child;
    run_with_kernels<version_1_2>(
        child, [](norvel::test::child_checks& checks, std::shared_ptr<library_program> program) {
            const auto kernel = program->get_kernel("fixed");
            for (const std::uint64_t dimension : {0, 1, 2, 3, 7})
                checks.expect(kernel->suggested_local_size(dimension) == launch_sizes{8, 4, 1},
                              "dimension " + std::to_string(dimension));
            checks.expect(kernel->required_work_group_size() == launch_sizes{8, 4, 1}, "required");
        });
}

template <typename Version>
void expect_largest_global_size(std::uint32_t address_bits) {
    norvel::test::layer_child child;
    // The layer answers the address-bits query with the given value.
    child.config().answer_value("clGetDeviceInfo", device_address_bits, address_bits);
    run_with_kernels<Version>(
        child, [&](norvel::test::child_checks& checks, std::shared_ptr<library_program> program) {
            const auto kernel = program->get_kernel("put");
            // With 32 bits each dimension can reach 2^32 − 1 = 4294967295.
            if (address_bits == 32) {
                checks.expect(kernel->max_global_size() ==
                                  launch_sizes{4294967295u, 4294967295u, 4294967295u},
                              "32 bits");
            } else if (address_bits == 64) {
                // With 64 bits the limit is all 64 bits set.
                const std::uint64_t largest = ~std::uint64_t{0};
                checks.expect(kernel->max_global_size() == launch_sizes{largest, largest, largest},
                              "64 bits");
            } else {
                // Any other width throws, and the message names the value read.
                checks.expect_throw<std::runtime_error>(
                    "other bits", [&] { kernel->max_global_size(); },
                    "Expected the number of address bits for the device to be 32 or 64, but read " +
                        std::to_string(address_bits));
            }
        });
}

TEST(KernelTest, TheLargestGlobalSizeFollowsTheAddressBits) {
    expect_largest_global_size<version_1_0>(32);
    expect_largest_global_size<version_1_2>(32);
    expect_largest_global_size<version_2_0>(64);
    // A width of 16 takes the throwing branch.
    expect_largest_global_size<version_1_2>(16);
}

// The body checks put's parameter spaces; known selects between the full list and an empty one.
template <typename Version>
void expect_parameter_spaces(const std::string& options, bool known) {
    norvel::test::layer_child child;
    run_with_kernels<Version>(
        child,
        [&](norvel::test::child_checks& checks, std::shared_ptr<library_program> program) {
            // put takes a global pointer and then a plain value, so the known list has those two
            // in that order.
            const std::vector<parameter_space> expected =
                known
                    ? std::vector<parameter_space>{parameter_space::global, parameter_space::value}
                    : std::vector<parameter_space>{};
            checks.expect(
                program->get_kernel("put")->parameter_spaces() == expected,
                std::string("OpenCL ") + Version::presented + " with \"" + options + "\"");
        },
        options);
}

// What kernel calls check arguments against: known only from OpenCL 1.2 on, and only for a
// program built with argument information.
TEST(KernelTest, ParameterKindsAreKnownFromOpenCL12WithArgumentInformation) {
    // 1.1 does not know the spaces even with argument information, and 1.2 needs the option; 1.2
    // and 2.0 with it know them.
    expect_parameter_spaces<version_1_1>("-cl-kernel-arg-info", false);
    expect_parameter_spaces<version_1_2>("", false);
    expect_parameter_spaces<version_1_2>("-cl-kernel-arg-info", true);
    expect_parameter_spaces<version_2_0>("-cl-kernel-arg-info", true);
}

// Arguments set on one clone are not seen by the other: launching it still lacks them.
TEST(KernelTest, ClonesShareNoArgument) {
    // Arguments set on one clone are not seen by the other clone or by the original kernel.
    norvel::test::layer_child child;
    run_with_kernels<version_1_2>(
        child, [](norvel::test::child_checks& checks, std::shared_ptr<library_program> program) {
            // The clones and raw handles used below exist only on the OpenCL 1.2 kernel type.
            const auto kernel =
                std::dynamic_pointer_cast<opencl_version_kernel<quarn::opencl_1_2::traits>>(
                    program->get_kernel("put"));
            checks.expect(kernel != nullptr, "an OpenCL 1.2 kernel");
            // Without that type the rest cannot run, and the failure is already recorded.
            if (kernel == nullptr)
                return;
            auto first = kernel->clone_kernel();
            auto second = kernel->clone_kernel();
            const auto own = quarn::generic::raw::get_raw_handle(kernel->kernel_wrapper());
            // Each clone has its own OpenCL kernel, distinct from the original's.
            checks.expect(quarn::generic::raw::get_raw_handle(first) !=
                                  quarn::generic::raw::get_raw_handle(second) &&
                              quarn::generic::raw::get_raw_handle(first) != own,
                          "three OpenCL kernels");

            auto context = kernel->kernel_wrapper().get_context();
            auto queue = context.create_command_queue(kernel->device_wrapper(), false, false);
            // A 64-byte read-write buffer is enough for the one work item launched.
            auto buffer = context.create_buffer(0x1 /* CL_MEM_READ_WRITE */, 64, nullptr);
            const std::int32_t value = 3;
            // Both arguments are set on the first clone only.
            first.set_argument(0, buffer);
            first.set_argument_raw(1, sizeof value, &value);
            // A one-dimension launch of a single work item.
            const quarn::opencl_1_2::nd_range_kernel with_arguments(first, 1, {0, 0, 0}, {1, 1, 1},
                                                                    {1, 1, 1});
            queue.enqueue_command(with_arguments);
            // finish waits until the first launch has completed before the others are tried.
            queue.finish();
            const quarn::opencl_1_2::nd_range_kernel without(second, 1, {0, 0, 0}, {1, 1, 1},
                                                             {1, 1, 1});
            // The second clone, never given arguments, fails when it is enqueued.
            checks.expect_throw<quarn::common::invalid_kernel_args>(
                "the other clone has none", [&] { queue.enqueue_command(without); });
            const quarn::opencl_1_2::nd_range_kernel own_kernel(kernel->kernel_wrapper(), 1,
                                                                {0, 0, 0}, {1, 1, 1}, {1, 1, 1});
            // The original kernel has no arguments either, and fails the same way.
            checks.expect_throw<quarn::common::invalid_kernel_args>(
                "nor has the kernel's own", [&] { queue.enqueue_command(own_kernel); });
        });
}

// A kernel keeps its program alive, and the program its device.
TEST(KernelTest, AKernelKeepsItsProgramAndDeviceAlive) {
    // The kernel alone keeps its program alive, and through it the device, after shutdown and
    // after the test drops its own device reference.
    norvel::test::layer_child child;
    run_with_device<version_1_2>(child, [](norvel::test::child_checks& checks,
                                           std::shared_ptr<library_device> device) {
        device->initialize();
        // Declared outside the block so it outlives the build result.
        std::shared_ptr<library_kernel> kernel;
        {
            // The build result goes out of scope at the end of the block, leaving the kernel as
            // the only holder of its program.
            const build_result built = device->load_device_ir(
                std::make_shared<empty_ir_header>(), 1, {kernels.begin(), kernels.end()}, "", "");
            kernel = built.get_program()->get_kernel("put");
        }
        // A weak handle, so that watching the program does not keep it alive.
        const std::weak_ptr<library_program> program = kernel->program();
        device->shutdown();
        const std::weak_ptr<library_device> weak_device = device;
        device.reset();
        // The kernel still holds both the program and the device.
        checks.expect(!program.expired() && !weak_device.expired(), "kept by the kernel");
        kernel.reset();
        // Releasing the kernel frees the program, and with it the device.
        checks.expect(program.expired() && weak_device.expired(), "released with it");
    });
}

}  // namespace
}  // namespace norvel::talvo::library
