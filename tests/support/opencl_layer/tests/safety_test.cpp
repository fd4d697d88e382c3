// Calls that would end the process inside PoCL are kept from it; on-device queues and device
// timers are emulated.
#include "opencl_layer_emulation.h"
#include "opencl_library.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace norvel::test {
namespace {

// The first device with a context on it and a queue made with no properties; users release the
// queue before the context.
struct context_and_queue {
    first_device device;
    cl_context context;
    cl_command_queue queue;
};

// Creation statuses are not read, because the calls under test report their own results.
context_and_queue make_queue(const opencl_library& cl) {
    context_and_queue made{find_first_device(cl), nullptr, nullptr};
    cl_int status = CL_SUCCESS;
    made.context = LAYER_FUNCTION(cl, clCreateContext)(nullptr, 1, &made.device.device, nullptr,
                                                       nullptr, &status);
    made.queue =
        LAYER_FUNCTION(cl, clCreateCommandQueue)(made.context, made.device.device, 0, &status);
    return made;
}

TEST(OpenCLLayerSafety, CallsThatWouldEndTheProcessAreAnswered) {
    const child_result result = run_with_layer(layer_child(), [](const opencl_library& cl) {
        const context_and_queue q = make_queue(cl);
        cl_int status = CL_SUCCESS;
        // The user event is completed before any wait, so waiting on it has nothing left to block
        // on.
        cl_event event = LAYER_FUNCTION(cl, clCreateUserEvent)(q.context, &status);
        LAYER_FUNCTION(cl, clSetUserEventStatus)(event, CL_COMPLETE);
        const auto wait_for_events = LAYER_FUNCTION(cl, clEnqueueWaitForEvents);
        // One completed event is expected to give 0 and an empty list -30, CL_INVALID_VALUE, with
        // the process still running.
        std::printf("wait %d %d\n", wait_for_events(q.queue, 1, &event),
                    wait_for_events(q.queue, 0, nullptr));
        std::printf("finish %d\n", LAYER_FUNCTION(cl, clFinish)(q.queue));

        const auto set_property = LAYER_FUNCTION(cl, clSetCommandQueueProperty);
        // 99 is a sentinel that shows whether the call wrote the old properties.
        cl_command_queue_properties old_properties = 99, now = 99;
        // Enabling profiling is expected to report old 0 and leave the queue at 2,
        // CL_QUEUE_PROFILING_ENABLE; disabling it then reports old 2 and leaves 0.
        status = set_property(q.queue, CL_QUEUE_PROFILING_ENABLE, CL_TRUE, &old_properties);
        LAYER_FUNCTION(cl, clGetCommandQueueInfo)
        (q.queue, CL_QUEUE_PROPERTIES, sizeof now, &now, nullptr);
        std::printf("enable %d old %llu now %llu\n", status,
                    static_cast<unsigned long long>(old_properties),
                    static_cast<unsigned long long>(now));
        status = set_property(q.queue, CL_QUEUE_PROFILING_ENABLE, CL_FALSE, &old_properties);
        LAYER_FUNCTION(cl, clGetCommandQueueInfo)
        (q.queue, CL_QUEUE_PROPERTIES, sizeof now, &now, nullptr);
        std::printf("disable %d old %llu now %llu\n", status,
                    static_cast<unsigned long long>(old_properties),
                    static_cast<unsigned long long>(now));

        // A one-item range for a null kernel; both enqueue calls are expected to return -48,
        // CL_INVALID_KERNEL, instead of ending the process.
        const size_t global = 1;
        std::printf("null kernel %d %d\n",
                    LAYER_FUNCTION(cl, clEnqueueNDRangeKernel)(
                        q.queue, nullptr, 1, nullptr, &global, nullptr, 0, nullptr, nullptr),
                    LAYER_FUNCTION(cl, clEnqueueTask)(q.queue, nullptr, 0, nullptr, nullptr));

        // An on-device queue on the device as PoCL itself presents it, with no version configured;
        // the test expects a null queue and -35, CL_INVALID_QUEUE_PROPERTIES.
        const cl_queue_properties on_device[] = {
            CL_QUEUE_PROPERTIES, CL_QUEUE_ON_DEVICE | CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE, 0};
        cl_command_queue device_queue = LAYER_FUNCTION(cl, clCreateCommandQueueWithProperties)(
            q.context, q.device.device, on_device, &status);
        std::printf("on-device queue %s %d\n", device_queue == nullptr ? "null" : "made", status);

        // Releases run from the newest object back to the context.
        LAYER_FUNCTION(cl, clReleaseEvent)(event);
        LAYER_FUNCTION(cl, clReleaseCommandQueue)(q.queue);
        LAYER_FUNCTION(cl, clReleaseContext)(q.context);
        return 0;
    });
    // The exit status is checked first, so a child that ended early reports its output rather than
    // a mismatch.
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output,
              "wait 0 -30\nfinish 0\n"
              "enable 0 old 0 now 2\ndisable 0 old 2 now 0\n"
              "null kernel -48 -48\n"
              "on-device queue null -35\n");
}

// Presenting 2.1 and switching on device timers makes the on-device queue and timer calls answer
// with emulated results.
TEST(OpenCLLayerSafety, DevicesPresentedAs2xGetEmulatedOnDeviceQueuesAndTimers) {
    layer_child child;
    child.config().present_all("2.1").device_timers();
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        const context_and_queue q = make_queue(cl);
        // The properties add up to 13: out-of-order 1, on-device 4 and on-device default 8; the
        // size of 4096 is then read back, and the list ends in 0.
        const cl_queue_properties on_device[] = {CL_QUEUE_PROPERTIES,
                                                 CL_QUEUE_ON_DEVICE | CL_QUEUE_ON_DEVICE_DEFAULT |
                                                     CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE,
                                                 CL_QUEUE_SIZE, 4096, 0};
        // 99 only turns into 0 if creation writes its status.
        cl_int status = 99;
        cl_command_queue device_queue = LAYER_FUNCTION(cl, clCreateCommandQueueWithProperties)(
            q.context, q.device.device, on_device, &status);
        const auto get_info = LAYER_FUNCTION(cl, clGetCommandQueueInfo);
        cl_context context = nullptr;
        cl_device_id device = nullptr;
        cl_command_queue_properties properties = 0;
        cl_uint size = 0, references = 0;
        cl_command_queue default_queue = nullptr;
        get_info(device_queue, CL_QUEUE_CONTEXT, sizeof context, &context, nullptr);
        get_info(device_queue, CL_QUEUE_DEVICE, sizeof device, &device, nullptr);
        get_info(device_queue, CL_QUEUE_PROPERTIES, sizeof properties, &properties, nullptr);
        get_info(device_queue, CL_QUEUE_SIZE, sizeof size, &size, nullptr);
        // Because the queue was asked for as the device default, the default-queue query should
        // return this same queue.
        get_info(device_queue, CL_QUEUE_DEVICE_DEFAULT, sizeof default_queue, &default_queue,
                 nullptr);
        std::printf("create %d context %d device %d properties %llu size %u default %d\n", status,
                    context == q.context, device == q.device.device,
                    static_cast<unsigned long long>(properties), size,
                    default_queue == device_queue);
        // Retaining takes the reference count from 1 to 2, which the next query is expected to
        // show.
        LAYER_FUNCTION(cl, clRetainCommandQueue)(device_queue);
        get_info(device_queue, CL_QUEUE_REFERENCE_COUNT, sizeof references, &references, nullptr);
        std::printf("references %u\n", references);
        // Setting the queue as default again is expected to succeed with 0.
        std::printf("set default %d\n", LAYER_FUNCTION(cl, clSetDefaultDeviceCommandQueue)(
                                            q.context, q.device.device, device_queue));
        // Two releases match the creation and the retain, and both are expected to return 0.
        std::printf("release %d %d\n", LAYER_FUNCTION(cl, clReleaseCommandQueue)(device_queue),
                    LAYER_FUNCTION(cl, clReleaseCommandQueue)(device_queue));

        // Zeroed, so a timer call that writes nothing fails the checks below.
        cl_ulong device_time = 0, host_time = 0, later = 0;
        status =
            LAYER_FUNCTION(cl, clGetDeviceAndHostTimer)(q.device.device, &device_time, &host_time);
        const cl_int host_status = LAYER_FUNCTION(cl, clGetHostTimer)(q.device.device, &later);
        // Device time is expected to be host time plus emulated_device_clock_offset exactly, with
        // a nonzero host time; a later host reading must not be earlier.
        std::printf("timers %d %d %d %d\n", status, host_status,
                    host_time > 0 && device_time - host_time == emulated_device_clock_offset,
                    later >= host_time);
        LAYER_FUNCTION(cl, clReleaseCommandQueue)(q.queue);
        LAYER_FUNCTION(cl, clReleaseContext)(q.context);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The properties 13 read back from the emulated queue match what was asked for, and every call
    // reports 0.
    EXPECT_EQ(result.output,
              "create 0 context 1 device 1 properties 13 size 4096 default 1\n"
              "references 2\nset default 0\nrelease 0 0\ntimers 0 0 1 1\n");
}

}  // namespace
}  // namespace norvel::test
