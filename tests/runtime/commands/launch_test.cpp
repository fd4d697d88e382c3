// Kernel launches of every OpenCL version through dispatch on initialised devices on PoCL:
// allocate, copy in, launch, copy out and free in one request; the arguments as OpenCL receives
// them; launches OpenCL or the command refuses fail their request while the process goes on.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands_scene.h"
#include "devices/library_program.h"
#include "objects/ir_header.h"
#include "objects/kernel_argument.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;
using launch = physical_ir::launch_triple;

// Two kernels are built together. k writes v plus the global id into each element, so with no
// offset element i holds v + i. all_kinds passes v through local memory and adds 1 only when its
// second buffer argument is null.
const std::string source = R"(
__kernel void k(__global uint* a, uint v) { a[get_global_id(0)] = v + (uint)get_global_id(0); }
__kernel void all_kinds(__global uint* a, __global uint* unused, __local uint* scratch, uint v) {
    scratch[get_local_id(0)] = v;
    a[get_global_id(0)] = scratch[get_local_id(0)] + (unused == 0 ? 1u : 0u);
}
)";

// Wraps a 32-bit value as a plain-data argument, made from the address of the parameter and the
// uint32_type id.
std::shared_ptr<kernel_argument_base> value_argument(std::uint32_t value) {
    return std::make_shared<kernel_argument_pod_value>(&value, uint32_type);
}
// Wraps device memory as a typed buffer argument; the shared pointer is moved into it.
std::shared_ptr<kernel_argument_base> buffer_argument(std::shared_ptr<device_memory> memory) {
    return std::make_shared<kernel_argument_typed_device_memory_array>(std::move(memory));
}

// The suite is typed over all_versions, so each test runs once for each version's traits.
template <typename Traits>
class LaunchTest : public ::testing::Test {
protected:
    // Runs the body in a child with an initialised device of the version and the kernels
    // of the source, the layer logging every call (and configured further by `configure`).
    template <typename Body, typename Configure>
    static void in_child(const Body& body, const Configure& configure) {
        layer_child child;
        // The layer presents the version first; configure runs after present_all, so a test's own
        // answers are set last.
        child.config().present_all(version_traits<Traits>::presented);
        configure(child.config());
        child.log_calls();
        // The lambda runs in the child process and its return value becomes the child's exit
        // status. Both the status and the signal are checked below, so a crash in the child fails
        // the test and prints its output.
        const auto result = child.run([&] {
            child_checks checks;
            // Uses the first device the version reports; shared ownership lets the body take it as
            // a library_device.
            const auto device = std::make_shared<typename version_traits<Traits>::device>(
                version_traits<Traits>::all_devices().front());
            device->initialize();
            // Builds both kernels from the bytes of source with an empty IR header. A failed build
            // is recorded with its log and the body is skipped, but the device is still shut down.
            const build_result built = device->load_device_ir(
                std::make_shared<empty_ir_header>(), 1, {source.begin(), source.end()}, "", "");
            checks.expect(built.get_success(), "the kernels build: " + built.get_log());
            if (built.get_success())
                body(checks, std::shared_ptr<library_device>(device), built.get_program());
            device->shutdown();
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_EQ(result.signal, 0) << result.output;
    }
    template <typename Body>
    static void in_child(const Body& body) {
        // The same as above, with a configure step that changes nothing.
        in_child(body, [](norvel::test::opencl_layer_config&) {});
    }

    // Allocates 16 elements, copies `out` in, launches the kernel with the arguments (the buffer
    // first when `with_buffer`), copies them back out and frees them; the request's error, or "".
    static std::string run_kernel(const std::shared_ptr<library_device>& device,
                                  const std::shared_ptr<library_kernel>& kernel,
                                  std::vector<std::uint32_t>& out,
                                  std::vector<std::shared_ptr<kernel_argument_base>> arguments,
                                  const launch& offset = {0, 0, 0}, const launch& local = {4, 1, 1},
                                  bool with_buffer = true, const launch& global = {16, 1, 1}) {
        // Every step goes into one chain_request in order: the copy in, the launch, the copy out,
        // then the free. dispatch runs them all as one request.
        chain_request request;
        auto memory = request.allocate(device, 16);
        // Copying out in before the launch means elements the kernel does not write come back with
        // their input values, which the offset check relies on.
        request.add(physical_ir::copy_host_to_device::create(request.logical, host_view(out),
                                                             memory, 0, 0, 16));
        // Inserted at the front, the buffer becomes argument 0, matching the __global uint* a
        // parameter of both kernels.
        if (with_buffer)
            arguments.insert(arguments.begin(), buffer_argument(memory));
        // The launch uses work dimension 1; both kernels index only dimension 0 of their ids.
        request.add(physical_ir::kernel::create(request.logical, device, kernel,
                                                kernel_argument_capture(arguments), 1, offset,
                                                global, local));
        request.add(physical_ir::copy_device_to_host::create(request.logical, memory,
                                                             host_view(out), 0, 0, 16));
        request.free(memory);
        // Returns the request's error text, which is empty when every step succeeded.
        return request.dispatch();
    }
};

TYPED_TEST_SUITE(LaunchTest, all_versions);

TYPED_TEST(LaunchTest, AKernelWritesItsValuesAndEveryBufferIsReleased) {
    TestFixture::in_child([](child_checks& checks, auto device, auto program) {
        std::vector<std::uint32_t> out(16, 0);
        // With value 100, element i must come back as 100 + i.
        checks.expect(
            TestFixture::run_kernel(device, program->get_kernel("k"), out, {value_argument(100)})
                .empty(),
            "the request succeeds");
        for (std::uint32_t i = 0; i < 16; ++i)
            checks.expect(out[i] == 100 + i, "element " + std::to_string(i));
        // Reads the layer's log of the OpenCL calls made so far in this child.
        const auto launches = calls_named("clEnqueueNDRangeKernel");
        // queue, kernel, work_dim, offset, global, local
        checks.expect(launches.size() == 1, "one launch");
        // On 1.0 the offset argument, at index 3, is logged as 0, so no offset pointer reaches
        // OpenCL.
        if (TypeParam::index == quarn::generic::v1_0 && launches.size() == 1)
            checks.expect(launches[0].arguments[3] == 0, "1.0 sends no offset");
        // Equal counts of creations and releases show that the request's free releases each buffer
        // it allocated.
        checks.expect(
            calls_named("clCreateBuffer").size() == calls_named("clReleaseMemObject").size(),
            "every buffer released");

        out.assign(16, 9);
        // Work-items 4 to 15: the offset keeps them inside the 16 elements.
        const std::string offset_error =
            TestFixture::run_kernel(device, program->get_kernel("k"), out, {value_argument(7)},
                                    {4, 0, 0}, {4, 1, 1}, true, {12, 1, 1});
        if (TypeParam::index == quarn::generic::v1_0)
            checks.expect(offset_error == "OpenCL 1.0 supports an offset of (0,0,0) only.",
                          "1.0 refuses an offset: " + offset_error);
        else
            checks.expect(offset_error.empty() && out[3] == 9 && out[4] == 11,
                          "the offset reaches OpenCL; the elements before it keep what came in");
    });
}

TYPED_TEST(LaunchTest, NullValueLocalAndBufferArgumentsReachOpenclAsSetOnAFreshKernel) {
    TestFixture::in_child([](child_checks& checks, auto device, auto program) {
        std::vector<std::uint32_t> out(16, 0);
        // After the buffer come three arguments: index 1 is a null pointer, index 2 is local
        // memory of 16 uint32 elements, and index 3 is the value 5.
        const auto kernel = program->get_kernel("all_kinds");
        // Counting creations before the launch shows that the launch adds exactly one OpenCL
        // kernel.
        const std::size_t kernels_before = calls_named("clCreateKernel").size();
        // A local size of 16 equals the global size, so all work-items form one group and share
        // the 16-element scratch.
        checks.expect(TestFixture::run_kernel(
                          device, kernel, out,
                          {std::make_shared<kernel_argument_nullptr>(),
                           std::make_shared<kernel_argument_local_memory>(uint32_type, 16),
                           value_argument(5)},
                          {0, 0, 0}, {16, 1, 1})
                          .empty(),
                      "the request succeeds");
        // Each element is 5 read from local memory, plus 1 because the null argument compares
        // equal to 0.
        checks.expect(out == std::vector<std::uint32_t>(16, 6), "null, local and value arrive");
        checks.expect(calls_named("clCreateKernel").size() == kernels_before + 1,
                      "a fresh kernel for the launch");
        // kernel, index, size, value
        const auto arguments = calls_named("clSetKernelArg");
        // Among the clSetKernelArg calls for index 2, exactly one must give 64 bytes (16 × 4) with
        // a null value pointer, which is how OpenCL takes local memory.
        std::size_t local_seen = 0;
        for (const auto& call : arguments)
            if (call.arguments[1] == 2)
                local_seen += call.arguments[2] == 64 && call.arguments[3] == 0 ? 1 : 0;
        checks.expect(local_seen == 1, "16 x 4 bytes of local memory, no value");
    });
}

TYPED_TEST(LaunchTest, RefusedLaunchesFailTheirRequestAndTheProcessLives) {
    TestFixture::in_child([](child_checks& checks, auto device, auto program) {
        const auto kernel = program->get_kernel("k");
        std::vector<std::uint32_t> out(16, 0);
        // With no extra arguments only the buffer is set, so k's value argument is left unset.
        checks.expect(!TestFixture::run_kernel(device, kernel, out, {}).empty(),
                      "a missing argument");
        // A local size of 3 does not divide the global size of 16.
        checks.expect(
            !TestFixture::run_kernel(device, kernel, out, {value_argument(1)}, {0, 0, 0}, {3, 1, 1})
                 .empty(),
            "a local size that does not divide the global size");
        // Library memory rather than device memory, passed without the buffer in front so it sits
        // at index 0. The capture must hold no library memory when the launch is made.
        const auto leftover = std::make_shared<kernel_argument_typed_library_memory_array>(
            std::make_shared<library_memory>(uint32_type, 16, "left"));
        checks.expect(TestFixture::run_kernel(device, kernel, out, {leftover, value_argument(1)},
                                              {0, 0, 0}, {4, 1, 1}, false) ==
                          "Expected the library memory arguments to be empty in the kernel "
                          "argument capture.",
                      "library memory left in the capture");
        // The same device and kernel still launch after the refusals: element 15 is 1 + 15 = 16.
        checks.expect(TestFixture::run_kernel(device, kernel, out, {value_argument(1)}).empty() &&
                          out[15] == 16,
                      "a later launch succeeds");
    });
}

TYPED_TEST(LaunchTest, ABigEndianDeviceReceivesValueArgumentsAndFillPatternsReversed) {
    TestFixture::in_child(
        [](child_checks& checks, auto device, auto program) {
            checks.expect(!device->endian_little(), "the device reads as big-endian");
            std::vector<std::uint32_t> out(16, 0);
            checks.expect(TestFixture::run_kernel(device, program->get_kernel("k"), out,
                                                  {value_argument(0x01020304u)})
                              .empty(),
                          "the launch succeeds");
            // Element 0 adds global id 0, so it shows the value as the device received it: the
            // bytes 01 02 03 04 reversed read as 0x04030201.
            checks.expect(out[0] == 0x04030201u, "the value argument arrives reversed");

            // A separate request fills 4 elements with a 4-byte pattern and copies them over the
            // first 4 elements of out.
            chain_request fill;
            auto memory = fill.allocate(device, 4);
            fill.add(physical_ir::fill_on_device::create(
                fill.logical, memory, {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}}, 0,
                4));
            fill.add(physical_ir::copy_device_to_host::create(fill.logical, memory, host_view(out),
                                                              0, 0, 4));
            fill.free(memory);
            checks.expect(fill.dispatch().empty(), "the fill succeeds");
            // Only element 0 is compared; the pattern fills each element the same way.
            const unsigned char reversed[] = {4, 3, 2, 1};
            checks.expect(std::memcmp(out.data(), reversed, 4) == 0,
                          "the pattern arrives reversed");
        },
        [](norvel::test::opencl_layer_config& config) {
            // The layer answers false for CL_DEVICE_ENDIAN_LITTLE, which the first check of the
            // body expects the device to report.
            config.answer_value("clGetDeviceInfo", CL_DEVICE_ENDIAN_LITTLE, cl_bool{0});
        });
}

}  // namespace
}  // namespace norvel::talvo::library
