// Injected faults, overridden info answers, the failing event status and the call log, over
// the real PoCL device.
#include "opencl_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace norvel::test {
namespace {

TEST(OpenCLLayerFaults, OnlyTheChosenCallFailsAndEveryCallIsLogged) {
    layer_child child;
    // Only the second clCreateBuffer call is made to fail, with -4.
    child.config().fail_call("clCreateBuffer", 2, CL_MEM_OBJECT_ALLOCATION_FAILURE);
    const std::string log = child.log_calls();
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        const first_device d = find_first_device(cl);
        cl_int status = CL_SUCCESS;
        cl_context context =
            LAYER_FUNCTION(cl, clCreateContext)(nullptr, 1, &d.device, nullptr, nullptr, &status);
        for (int i = 0; i < 3; ++i) {
            // Resetting to 99 before each call shows the printed status was written by the call.
            status = 99;
            cl_mem buffer = LAYER_FUNCTION(cl, clCreateBuffer)(context, CL_MEM_READ_WRITE, 64 + i,
                                                               nullptr, &status);
            std::printf("%s %d\n", buffer != nullptr ? "buffer" : "null", status);
            if (buffer != nullptr)
                LAYER_FUNCTION(cl, clReleaseMemObject)(buffer);
        }
        LAYER_FUNCTION(cl, clReleaseContext)(context);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // Sizes 64, 65 and 66 are asked for; only the middle call returns null with -4.
    EXPECT_EQ(result.output, "buffer 0\nnull -4\nbuffer 0\n");

    std::vector<std::vector<std::uint64_t>> buffer_calls;
    for (const logged_call& call : read_call_log(log)) {
        // The body is single-threaded, so no logged call should find another one inside the layer.
        EXPECT_EQ(call.concurrent, 0u);
        if (call.function == "clCreateBuffer")
            buffer_calls.push_back(call.arguments);
    }
    ASSERT_EQ(buffer_calls.size(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i) {
        // clCreateBuffer logs five words: context, flags, size, host pointer and status pointer;
        // the status pointer is a stack address, so it is not compared.
        EXPECT_EQ(buffer_calls[i].size(), 5u);
        EXPECT_EQ(buffer_calls[i][1], std::uint64_t{CL_MEM_READ_WRITE});
        EXPECT_EQ(buffer_calls[i][2], 64 + i);
        EXPECT_EQ(buffer_calls[i][3], 0u);
    }
}

TEST(OpenCLLayerFaults, InfoAnswersReplaceBytesOrReportedSize) {
    layer_child child;
    // The name is replaced whole; address bits get only a false size (3) over the real value;
    // compute units get both value 77 and size 2.
    child.config()
        .answer_text("clGetDeviceInfo", CL_DEVICE_NAME, "layer device")
        .answer_size("clGetDeviceInfo", CL_DEVICE_ADDRESS_BITS, 3)
        .answer_value("clGetDeviceInfo", CL_DEVICE_MAX_COMPUTE_UNITS, cl_uint{77})
        .answer_size("clGetDeviceInfo", CL_DEVICE_MAX_COMPUTE_UNITS, 2);
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        const first_device d = find_first_device(cl);
        const auto get_info = LAYER_FUNCTION(cl, clGetDeviceInfo);
        std::printf("name: %s\n", device_text(cl, d.device, CL_DEVICE_NAME).c_str());
        // Four bytes cannot hold "layer device" and its terminator (13 bytes), so the query
        // returns -30.
        char small[4];
        std::printf("too small: %d\n",
                    get_info(d.device, CL_DEVICE_NAME, sizeof small, small, nullptr));
        std::size_t size = 0;
        cl_uint bits = 0;
        const cl_int status = get_info(d.device, CL_DEVICE_ADDRESS_BITS, sizeof bits, &bits, &size);
        // Expected "0 3 64": success, the configured size, and the device's own value.
        std::printf("address bits: %d %zu %u\n", status, size, bits);
        cl_uint units = 0;
        get_info(d.device, CL_DEVICE_MAX_COMPUTE_UNITS, sizeof units, &units, &size);
        std::printf("units: %zu %u\n", size, units);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output,
              "name: layer device\ntoo small: -30\naddress bits: 0 3 64\nunits: 2 77\n");
}

TEST(OpenCLLayerFaults, EventsReportTheConfiguredFailure) {
    layer_child child;
    // The event reports -5 whatever status the program sets on it.
    child.config().event_status(-5);
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        const first_device d = find_first_device(cl);
        cl_int status = CL_SUCCESS;
        cl_context context =
            LAYER_FUNCTION(cl, clCreateContext)(nullptr, 1, &d.device, nullptr, nullptr, &status);
        cl_event event = LAYER_FUNCTION(cl, clCreateUserEvent)(context, &status);
        LAYER_FUNCTION(cl, clSetUserEventStatus)(event, CL_COMPLETE);
        cl_int execution = 0;
        LAYER_FUNCTION(cl, clGetEventInfo)
        (event, CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof execution, &execution, nullptr);
        // A failed event makes clWaitForEvents return -14.
        std::printf("status %d wait %d\n", execution,
                    LAYER_FUNCTION(cl, clWaitForEvents)(1, &event));
        LAYER_FUNCTION(cl, clReleaseEvent)(event);
        LAYER_FUNCTION(cl, clReleaseContext)(context);
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output, "status -5 wait -14\n");
}

}  // namespace
}  // namespace norvel::test
