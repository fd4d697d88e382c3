// The OpenCL 1.0 call lock: calls on OpenCL 1.0 devices never overlap inside OpenCL, a thread
// inside a locked call may call libqv again from an OpenCL callback, and devices of every later
// version (1.1 to 2.2) take no lock at all.
#include "capability_call_support.h"
#include "expected_capability_tables.h"

#include <CL/cl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace norvel::test {
namespace {

namespace blocks = qv::argument_blocks;

// Each of two threads makes 40 clFinish calls on its own OpenCL 1.0 device while the layer delays
// each call; every logged clFinish must report no concurrent call, and all 80 must be logged.
TEST(OpenCL10CallLock, CallsOnTwoDevicesFromTwoThreadsNeverOverlap) {
    layer_child layer;
    const std::string call_log = layer.log_calls();
    // Each call lingers in the layer, so unserialised calls would be seen side by side.
    layer.config()
        .scripted()
        .delay_each_call(500)
        .add_platform()
        .add_device("OpenCL 1.0 a")
        .add_device("OpenCL 1.0 b");
    constexpr int calls_per_thread = 40;
    const child_result child = run_on_layer(layer, [&] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_EQ(devices.size(), 2u);
        const auto finish_many = [](const served_device& device) {
            for (int i = 0; i < calls_per_thread; ++i) {
                // A null queue is enough, since the scripted layer answers any call.
                blocks::clFinish finish{.command_queue = nullptr};
                EXPECT_EQ(call(device, finish), QV_SUCCESS);
            }
        };
        std::thread first(finish_many, devices[0]);
        std::thread second(finish_many, devices[1]);
        first.join();
        second.join();
        int finishes = 0;
        for (const logged_call& logged : read_call_log(call_log)) {
            if (logged.function != "clFinish")
                continue;
            ++finishes;
            EXPECT_EQ(logged.concurrent, 0u) << "two calls on OpenCL 1.0 devices overlapped";
        }
        EXPECT_EQ(finishes, 2 * calls_per_thread);
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
}

// A call on a device of a later version, made from another thread while the OpenCL 1.0 call
// lock is held.
struct call_from_another_thread {
    // Points into the test's `devices`, which outlives every thread started from the callback.
    const served_device* device = nullptr;
    std::thread thread{};
    // Set only if the call returned before the shared deadline; `status` keeps
    // QV_UNRECOVERABLE_ERROR otherwise.
    bool done = false;
    qv_status status = QV_UNRECOVERABLE_ERROR;
};

// What the build callback saw.
struct inside_the_build {
    const served_device* opencl_1_0 = nullptr;
    std::thread::id thread{};
    qv_status reentrant_call = QV_UNRECOVERABLE_ERROR;
    cl_int reentrant_result = CL_INVALID_VALUE;
    std::vector<call_from_another_thread> later_versions{};
};

// Runs as the build callback while the 1.0 device's build call is still in progress: it records
// its thread, re-enters libqv with a program query on the same device, then starts one thread per
// later-version device and waits for each call.
void during_build(_qv_cl_program* program, void* user_data) {
    auto& seen = *static_cast<inside_the_build*>(user_data);
    // The test checks this against its own thread, since the reentrancy only counts if the
    // callback runs on the thread making the build call.
    seen.thread = std::this_thread::get_id();
    cl_uint reference_count = 0;
    blocks::clGetProgramInfo info{.program = program,
                                  .param_value_size = sizeof reference_count,
                                  .param_value = &reference_count,
                                  .param_value_size_ret = nullptr,
                                  .param_name = CL_PROGRAM_REFERENCE_COUNT};
    // This reentrant call must succeed and not deadlock against the build call still in progress.
    seen.reentrant_call = call(*seen.opencl_1_0, info);
    seen.reentrant_result = info.result;
    // Each would wait until this callback returns if calls on its device took the lock this
    // thread holds.
    const expected_command_ids ids = read_expected_command_ids();
    std::vector<std::future<qv_status>> statuses;
    for (call_from_another_thread& other : seen.later_versions) {
        std::promise<qv_status> status;
        statuses.push_back(status.get_future());
        const uint64_t query =
            ids.call_handle_device_query[static_cast<std::size_t>(other.device->version_index)];
        // The thread holds `other` by reference, which stays valid because later_versions is
        // filled before the build and never resized afterwards.
        other.thread = std::thread([&other, query, status = std::move(status)]() mutable {
            blocks::call_handle_device_query block{};
            status.set_value(qv_call_capability(other.device->handle, query, &block, nullptr));
        });
    }
    // One deadline for all the waits, so together they take at most 60 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        call_from_another_thread& other = seen.later_versions[i];
        other.done = statuses[i].wait_until(deadline) == std::future_status::ready;
        if (other.done)
            other.status = statuses[i].get();
    }
}

// Presents PoCL as 1.0 on device 0 and as 1.1 to 2.2 on devices 1 to 5, with one pthread device
// per entry so that all six are found.
TEST(OpenCL10CallLock, LetsACallbackInsideALockedCallReenterAndLeavesLaterVersionsUnlocked) {
    layer_child layer;
    const char* const later_versions[] = {"1.1", "1.2", "2.0", "2.1", "2.2"};
    layer.config().present_device(0, "1.0");
    std::string pocl_devices = "pthread";
    for (std::size_t i = 0; i < std::size(later_versions); ++i) {
        layer.config().present_device(i + 1, later_versions[i]);
        pocl_devices += " pthread";
    }
    layer.set("POCL_DEVICES", pocl_devices);
    const child_result child = run_on_layer(layer, [] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_EQ(devices.size(), 6u);
        // The callback setup below takes device 0 as the 1.0 device and devices 1 to 5 as the
        // later ones.
        for (int v = 0; v < 6; ++v)
            ASSERT_EQ(devices[static_cast<std::size_t>(v)].version_index, v);
        const served_device& device = devices[0];

        _qv_cl_device_id* const device_list[] = {device.handle->cl_device};
        blocks::clCreateContext context{
            .properties = nullptr, .num_devices = 1, .devices = device_list};
        ASSERT_EQ(call(device, context), QV_SUCCESS);
        ASSERT_NE(context.result, nullptr);
        const char* source = "kernel void nothing(global int* data) { data[0] = 1; }";
        blocks::clCreateProgramWithSource program{
            .context = context.result, .strings = &source, .count = 1};
        ASSERT_EQ(call(device, program), QV_SUCCESS);
        ASSERT_NE(program.result, nullptr);

        inside_the_build seen{.opencl_1_0 = &devices[0]};
        for (std::size_t v = 1; v < devices.size(); ++v)
            seen.later_versions.push_back({.device = &devices[v]});
        blocks::clBuildProgram build{.program = program.result,
                                     .device_list = device_list,
                                     .options = "",
                                     .pfn_notify = &during_build,
                                     .user_data = &seen,
                                     .num_devices = 1};
        ASSERT_EQ(call(device, build), QV_SUCCESS);
        // Threads are joined whether or not they finished in time, and only after the build call
        // has returned.
        for (call_from_another_thread& other : seen.later_versions) {
            if (other.thread.joinable())
                other.thread.join();
        }
        EXPECT_EQ(build.result, CL_SUCCESS);
        EXPECT_EQ(seen.thread, std::this_thread::get_id())
            << "PoCL ran the build callback on another thread";
        EXPECT_EQ(seen.reentrant_call, QV_SUCCESS);
        EXPECT_EQ(seen.reentrant_result, CL_SUCCESS);
        for (const call_from_another_thread& other : seen.later_versions) {
            SCOPED_TRACE("version index " + std::to_string(other.device->version_index));
            EXPECT_TRUE(other.done) << "the call waited for the OpenCL 1.0 lock";
            EXPECT_EQ(other.status, QV_SUCCESS);
        }

        // The program is released before the context it was created in.
        blocks::clReleaseProgram release_program{.program = program.result};
        EXPECT_EQ(call(device, release_program), QV_SUCCESS);
        blocks::clReleaseContext release_context{.context = context.result};
        EXPECT_EQ(call(device, release_context), QV_SUCCESS);
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
}

}  // namespace
}  // namespace norvel::test
