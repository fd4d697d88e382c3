// Device buffers, copies and fills of every OpenCL 1.x version on PoCL through the test layer,
// lowered from physical operations and run by the device's worker: the values that arrive, the
// OpenCL calls made, and failures that fail their request while the process goes on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands_scene.h"
#include "common/errors.h"

namespace norvel::talvo::library {
namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

// Returns the bytes of value in the host's own order, the form fill patterns take in these tests.
std::vector<std::byte> bytes_of(std::uint32_t value) {
    std::vector<std::byte> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

template <typename Traits>
class OpenclCommandsTest : public ::testing::Test {
protected:
    // From 1.2 on a fill lowers to one OpenCL fill; earlier versions stage it through host memory
    // and a buffer write.
    static constexpr bool has_fill = Traits::index >= quarn::generic::v1_2;

    // Runs the body in a child with the layer presenting the version and logging every call.
    template <typename Body>
    static void in_child(const Body& body) {
        // No device is made here; each body makes its own with make_ready_device and shuts down
        // its dispatcher.
        layer_child child;
        child.config().present_all(version_traits<Traits>::presented);
        child.log_calls();
        // The body runs in a child process whose exit status and signal are checked, so a crash
        // fails the test and prints the child's output.
        const auto result = child.run([&] {
            child_checks checks;
            body(checks);
            return checks.exit_status();
        });
        EXPECT_EQ(result.exit_status, 0) << result.output;
        EXPECT_EQ(result.signal, 0) << result.output;
    }
};

TYPED_TEST_SUITE(OpenclCommandsTest, all_versions);

TYPED_TEST(OpenclCommandsTest, CopyInFillCopyOnDeviceAndCopyOutGiveTheValuesAndReleaseTheBuffers) {
    TestFixture::in_child([](child_checks& checks) {
        auto device = make_ready_device<TypeParam>();
        // Trace of the request: a gets 10 to 17, and the fill sets elements 2 to 4 to the pattern.
        // Then a's elements 1 to 6 go to b's 0 to 5, and b's first 6 go to out, leaving out's last
        // two at 0.
        std::vector<std::uint32_t> in{10, 11, 12, 13, 14, 15, 16, 17};
        std::vector<std::uint32_t> out(8, 0);
        {
            chain_request request;
            auto a = request.allocate(device, 8);
            auto b = request.allocate(device, 8);
            request.add(physical_ir::copy_host_to_device::create(request.logical, host_view(in), a,
                                                                 0, 0, 8));
            // add returns the operation, so its value can be checked after the run.
            const auto fill = request.add(physical_ir::fill_on_device::create(
                request.logical, a, bytes_of(0xA1B2C3D4u), 2, 3));
            request.add(physical_ir::copy_same_device::create(request.logical, a, b, 1, 0, 6));
            request.add(physical_ir::copy_device_to_host::create(request.logical, b, host_view(out),
                                                                 0, 0, 6));
            request.free(a);
            request.free(b);
            checks.expect(request.run<TypeParam>(device).empty(), "the request succeeds");
            checks.expect(fill->value() == bytes_of(0xA1B2C3D4u), "the fill's value is kept");
        }
        // The dispatcher is shut down before the OpenCL call log is read.
        device->get_dispatcher().shutdown();
        const std::vector<std::uint32_t> expected{11, 0xA1B2C3D4u, 0xA1B2C3D4u, 0xA1B2C3D4u,
                                                  15, 16,          0,           0};
        checks.expect(out == expected, "device memory round trip");

        // The logged arguments are context, flags, size and host pointer. 0x1 is
        // CL_MEM_READ_WRITE, and 32 bytes is 8 elements of 4 bytes.
        const auto created = calls_named("clCreateBuffer");
        checks.expect(created.size() == 2, "two buffers");
        for (const auto& call : created)
            checks.expect(
                call.arguments[1] == 0x1 && call.arguments[2] == 32 && call.arguments[3] == 0,
                "read-write, 32 bytes, no host pointer");
        checks.expect(calls_named("clReleaseMemObject").size() == 2, "both buffers released");
        const auto fills = calls_named("clEnqueueFillBuffer");
        const auto writes = calls_named("clEnqueueWriteBuffer");
        if (TestFixture::has_fill) {
            // Pattern size 4; offset 8 is element 2 × 4 bytes; size 12 is 3 elements × 4 bytes.
            checks.expect(writes.size() == 1 && fills.size() == 1, "one OpenCL fill");
            // queue, buffer, pattern, pattern size, offset, size
            checks.expect(fills.size() == 1 && fills[0].arguments[3] == 4 &&
                              fills[0].arguments[4] == 8 && fills[0].arguments[5] == 12,
                          "pattern of one element from element 2 over 3 elements");
        } else {
            // writes[0] is the copy in; writes[1] writes the staging memory at the same offset 8
            // and size 12.
            checks.expect(fills.empty() && writes.size() == 2, "the fill is a staged write");
            // queue, buffer, blocking, offset, size
            checks.expect(
                writes.size() == 2 && writes[1].arguments[3] == 8 && writes[1].arguments[4] == 12,
                "staging written from element 2 over 3 elements");
        }
    });
}

TYPED_TEST(OpenclCommandsTest, ABigEndianDeviceReceivesTheFillValueReversed) {
    TestFixture::in_child([](child_checks& checks) {
        // The device is built with false, and the checks below expect every element to come back
        // byte-reversed.
        auto device = make_ready_device<TypeParam>(false);
        std::vector<std::uint32_t> out(4, 0);
        {
            chain_request request;
            auto memory = request.allocate(device, 4);
            const auto value =
                std::vector<std::byte>{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
            const auto fill = request.add(
                physical_ir::fill_on_device::create(request.logical, memory, value, 0, 4));
            request.add(physical_ir::copy_device_to_host::create(request.logical, memory,
                                                                 host_view(out), 0, 0, 4));
            request.free(memory);
            checks.expect(request.run<TypeParam>(device).empty(), "the request succeeds");
            // The reversal applies to what reaches OpenCL, while the operation's value keeps the
            // host order 1, 2, 3, 4.
            checks.expect(fill->value() == value, "the operation's value stays as it was");
        }
        device->get_dispatcher().shutdown();
        const unsigned char reversed[] = {4, 3, 2, 1};
        // Each of the 4 elements holds the pattern, so every element must read 4, 3, 2, 1.
        for (const std::uint32_t element : out)
            checks.expect(std::memcmp(&element, reversed, 4) == 0, "each element reversed");
    });
}

TYPED_TEST(OpenclCommandsTest, EmptyTransfersCompleteAndAnEmptyDeviceCopyNeverReachesOpencl) {
    TestFixture::in_child([](child_checks& checks) {
        auto device = make_ready_device<TypeParam>();
        std::vector<std::uint32_t> host(4, 7);
        {
            chain_request request;
            auto a = request.allocate(device, 4);
            auto b = request.allocate(device, 4);
            // Every transfer starts at element 4 of a 4-element memory with a count of 0, exactly
            // at the end, and the capacity checks accept that.
            request.add(physical_ir::copy_host_to_device::create(request.logical, host_view(host),
                                                                 a, 4, 4, 0));
            request.add(physical_ir::fill_on_device::create(request.logical, a, bytes_of(1), 4, 0));
            request.add(physical_ir::copy_same_device::create(request.logical, a, b, 4, 4, 0));
            request.add(physical_ir::copy_device_to_host::create(request.logical, b,
                                                                 host_view(host), 4, 4, 0));
            request.free(a);
            request.free(b);
            checks.expect(request.run<TypeParam>(device).empty(), "empty transfers succeed");
        }
        device->get_dispatcher().shutdown();
        // The empty copy between device buffers is dropped before it reaches OpenCL, so no
        // clEnqueueCopyBuffer appears in the log.
        checks.expect(calls_named("clEnqueueCopyBuffer").empty(), "no empty OpenCL copy");
        // The host vector keeps its 7s, so the empty copy out wrote nothing.
        checks.expect(host == std::vector<std::uint32_t>(4, 7), "nothing written");
    });
}

// A request that fails at one command, and a good one after it on the same worker.
TYPED_TEST(OpenclCommandsTest, RefusedOperandsFailTheirRequestAndTheWorkerGoesOn) {
    TestFixture::in_child([](child_checks& checks) {
        auto device = make_ready_device<TypeParam>();
        std::vector<std::uint32_t> four(4, 1);
        std::vector<float> floats(4, 1.0f);
        // Its memory is allocated by a step of the request on the first device's worker.
        const auto other = std::make_shared<ready_device<TypeParam>>(
            version_traits<TypeParam>::all_devices().front(), true);
        struct failing_case {
            const char* what;
            std::function<void(chain_request&, std::shared_ptr<device_memory>)> step;
            std::string message;
        };
        // Without an OpenCL fill, the staged copy's capacity check refuses the fill, so the
        // message names the copy's destination.
        const std::string past_fill = TestFixture::has_fill
                                          ? "Fill operation would overflow target capacity."
                                          : "Copy operation would overflow destination capacity.";
        const std::vector<failing_case> cases{
            {"a copy past the source",
             [&](chain_request& r, auto memory) {
                 // A source start of 1 with a count of 4 needs 5 elements, but four has only 4.
                 r.add(physical_ir::copy_host_to_device::create(r.logical, host_view(four), memory,
                                                                1, 0, 4));
             },
             "Copy operation would overflow source capacity."},
            {"a copy whose end wraps",
             [&](chain_request& r, auto memory) {
                 // A destination start at the largest uint64 plus 2 would wrap to 1, yet the copy
                 // is refused.
                 r.add(physical_ir::copy_device_to_host::create(
                     r.logical, memory, host_view(four), 0,
                     std::numeric_limits<std::uint64_t>::max(), 2));
             },
             "Copy operation would overflow destination capacity."},
            {"a copy between types",
             [&](chain_request& r, auto memory) {
                 // A float host view is copied into device memory of a different type.
                 r.add(physical_ir::copy_host_to_device::create(
                     r.logical, host_view(floats, data_type_named("float")), memory, 0, 0, 4));
             },
             "Memory allocations do not have the same data type."},
            {"a copy between two devices",
             [&](chain_request& r, auto memory) {
                 r.add(physical_ir::copy_same_device::create(r.logical, memory,
                                                             r.allocate(other, 4), 0, 0, 4));
             },
             "Source and destination memory must be on the same device."},
            {"a fill past the end",
             [&](chain_request& r, auto memory) {
                 r.add(physical_ir::fill_on_device::create(r.logical, memory, bytes_of(1), 3, 2));
             },
             past_fill},
            // Staged first, this fill would need 4 TiB of host memory before its refusal.
            {"a fill past the end too large to stage",
             [&](chain_request& r, auto memory) {
                 // 2^40 elements overrun the 4 elements allocated, and the same message as the
                 // small case is expected.
                 r.add(physical_ir::fill_on_device::create(r.logical, memory, bytes_of(1), 0,
                                                           std::uint64_t{1} << 40));
             },
             past_fill},
        };
        // Each case runs as its own request with its own allocate and free, and its error must
        // equal the expected message exactly.
        for (const auto& failing : cases) {
            chain_request request;
            auto memory = request.allocate(device, 4);
            failing.step(request, memory);
            request.free(memory);
            checks.expect(request.run<TypeParam>(device) == failing.message, failing.what);
        }
        // A request that only allocates and frees shows the worker still takes requests after the
        // failures.
        chain_request good;
        good.free(good.allocate(device, 4));
        checks.expect(good.run<TypeParam>(device).empty(), "a later request succeeds");
        device->get_dispatcher().shutdown();
    });
}

TYPED_TEST(OpenclCommandsTest, DeviceBuffersAreSizedByTheirTypeAndRefuseSizesBeyondSixtyFourBits) {
    TestFixture::in_child([](child_checks& checks) {
        auto device = make_ready_device<TypeParam>();
        constexpr std::uint64_t int3 = data_type_named("uint32v3_t");
        auto allocation = device->memory_allocate_typed(int3, 10);
        checks.expect(allocation->get_count() == 10, "the allocation keeps the element count");
        const auto created = calls_named("clCreateBuffer");
        // 160 bytes is 10 × 16, because each 3-lane element is sized as 4 lanes of 4 bytes.
        checks.expect(created.size() == 1 && created[0].arguments[2] == 160,
                      "a 3-lane type takes the size of its 4-lane counterpart");
        device->memory_free(std::move(allocation));
        checks.expect(calls_named("clReleaseMemObject").size() == 1, "released by memory_free");

        // Type ids 0 and 69 are both refused as unsupported.
        checks.expect_throw<std::logic_error>(
            "type 0", [&] { device->memory_allocate_typed(0, 1); }, "Unsupported type.");
        checks.expect_throw<std::logic_error>(
            "type 69", [&] { device->memory_allocate_typed(69, 1); }, "Unsupported type.");
        // 2^60 elements × 16 bytes is 2^64 bytes, one past what 64 bits can hold, so the size is
        // refused with a length_error.
        checks.expect_throw<std::length_error>("a byte size beyond 64 bits", [&] {
            device->memory_allocate_typed(int3, std::uint64_t{1} << 60);
        });
        // The refused size makes no OpenCL call; only the single buffer from the start of the test
        // exists.
        checks.expect(calls_named("clCreateBuffer").size() == 1, "no buffer for a refused size");
        // A count of zero throws invalid_buffer_size.
        checks.expect_throw<quarn::common::invalid_buffer_size>(
            "zero elements", [&] { device->memory_allocate_typed(int3, 0); });
        device->get_dispatcher().shutdown();
    });
}

}  // namespace
}  // namespace norvel::talvo::library
