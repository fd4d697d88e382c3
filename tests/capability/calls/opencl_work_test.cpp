// Real work on PoCL, presented as OpenCL 1.2 and as 2.0, through capability calls alone: the
// device's name, a context and a queue, a buffer written and read back, a program built from
// OpenCL C source and a kernel run over a one-dimensional range.
#include "capability_call_support.h"

#include <CL/cl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace norvel::test {
namespace {

namespace blocks = qv::argument_blocks;

// Each work item doubles its element and adds one; with input starting at 7, element 0 becomes 15.
constexpr const char* kernel_source =
    "kernel void twice_plus_one(global uint* data) {\n"
    "    size_t i = get_global_id(0);\n"
    "    data[i] = data[i] * 2u + 1u;\n"
    "}\n";

// The version text handed to the layer and the version index open_served_devices must report for
// it.
struct presented_version {
    const char* text;
    int version_index;
};

// GoogleTest prints the parameter through this in failure messages, as "OpenCL 1.2".
void PrintTo(const presented_version& version, std::ostream* out) {
    *out << "OpenCL " << version.text;
}

class CapabilityCallsOnPoCL : public ::testing::TestWithParam<presented_version> {};

// The program's build log, for a failed build's message.
std::string build_log(const served_device& device, _qv_cl_program* program) {
    // The call's status is not checked; c_str then cuts the string at the first NUL, so a log that
    // was never written comes back empty.
    std::string log(16384, '\0');
    blocks::clGetProgramBuildInfo info{.device = device.handle->cl_device,
                                       .program = program,
                                       .param_value_size = log.size(),
                                       .param_value = log.data(),
                                       .param_value_size_ret = nullptr,
                                       .param_name = CL_PROGRAM_BUILD_LOG};
    call(device, info);
    return log.c_str();
}

void run_kernel_on(const served_device& device) {
    // The requires-expression picks the field to check per block type: blocks with an error field
    // report through errcode_ret, the rest return their cl_int status in result.
    const auto succeed = [&device](auto& block) {
        ASSERT_EQ(call(device, block), QV_SUCCESS);
        if constexpr (requires { block.error; }) {
            ASSERT_EQ(block.error, CL_SUCCESS);
        } else {
            ASSERT_EQ(block.result, CL_SUCCESS);
        }
    };

    char name[256] = {};
    size_t name_size = 0;
    blocks::clGetDeviceInfo name_query{.device = device.handle->cl_device,
                                       .param_value = name,
                                       .param_value_size_ret = &name_size,
                                       .param_name = CL_DEVICE_NAME,
                                       .param_value_size = sizeof name};
    succeed(name_query);
    EXPECT_GT(name_size, 1u);
    // name_size counts the terminating NUL, so a name of n characters gives n + 1, and more than 1
    // means the name is not empty.
    EXPECT_EQ(std::strlen(name) + 1, name_size);

    // The same one-element array serves as the context's device list and the build's device_list.
    _qv_cl_device_id* const devices[] = {device.handle->cl_device};
    blocks::clCreateContext context{.properties = nullptr, .num_devices = 1, .devices = devices};
    succeed(context);

    _qv_cl_command_queue* queue = nullptr;
    // Indices 0 to 2 (OpenCL 1.x) use clCreateCommandQueue; from index 3 (2.0) on,
    // clCreateCommandQueueWithProperties with no properties is used.
    if (device.version_index < 3) {
        blocks::clCreateCommandQueue create{
            .context = context.result, .device = devices[0], .properties = 0};
        succeed(create);
        queue = create.result;
    } else {
        blocks::clCreateCommandQueueWithProperties create{
            .device = devices[0], .context = context.result, .properties = nullptr};
        succeed(create);
        queue = create.result;
    }

    std::vector<cl_uint> input(1024);
    // The input runs 7, 8, and so on up to 1030, and bytes is 1024 times 4, so 4096.
    std::iota(input.begin(), input.end(), 7u);
    const size_t bytes = input.size() * sizeof(cl_uint);
    blocks::clCreateBuffer buffer{
        .flags = CL_MEM_READ_WRITE, .context = context.result, .size = bytes, .host_ptr = nullptr};
    succeed(buffer);
    blocks::clEnqueueWriteBuffer write{.command_queue = queue,
                                       .buffer = buffer.result,
                                       .offset = 0,
                                       .size = bytes,
                                       .ptr = input.data(),
                                       .event_wait_list = nullptr,
                                       .event = nullptr,
                                       .blocking_write = CL_TRUE,
                                       .num_events_in_wait_list = 0};
    // Both transfers are blocking, so output holds the buffer's contents as soon as the read
    // returns, and the round trip is checked before any kernel runs.
    succeed(write);
    std::vector<cl_uint> output(input.size());
    blocks::clEnqueueReadBuffer read{.command_queue = queue,
                                     .buffer = buffer.result,
                                     .offset = 0,
                                     .size = bytes,
                                     .ptr = output.data(),
                                     .event_wait_list = nullptr,
                                     .event = nullptr,
                                     .blocking_read = CL_TRUE,
                                     .num_events_in_wait_list = 0};
    succeed(read);
    EXPECT_EQ(std::memcmp(output.data(), input.data(), bytes), 0);

    const char* source = kernel_source;
    blocks::clCreateProgramWithSource program{
        .context = context.result, .strings = &source, .lengths = nullptr, .count = 1};
    succeed(program);
    blocks::clBuildProgram build{.program = program.result,
                                 .device_list = devices,
                                 .options = "",
                                 .pfn_notify = nullptr,
                                 .user_data = nullptr,
                                 .num_devices = 1};
    // The build is checked by hand instead of through succeed, so that a failed build can print
    // its log.
    ASSERT_EQ(call(device, build), QV_SUCCESS);
    ASSERT_EQ(build.result, CL_SUCCESS) << build_log(device, program.result);
    blocks::clCreateKernel kernel{.program = program.result, .kernel_name = "twice_plus_one"};
    succeed(kernel);
    // arg_value points at the buffer handle and arg_size is that handle's size, which is how
    // OpenCL takes a buffer argument.
    blocks::clSetKernelArg argument{.kernel = kernel.result,
                                    .arg_size = sizeof buffer.result,
                                    .arg_value = &buffer.result,
                                    .arg_index = 0};
    succeed(argument);
    // One work item per element; with local_work_size null the implementation chooses the
    // work-group size.
    const size_t global_size = input.size();
    blocks::clEnqueueNDRangeKernel launch{.command_queue = queue,
                                          .kernel = kernel.result,
                                          .global_work_offset = nullptr,
                                          .global_work_size = &global_size,
                                          .local_work_size = nullptr,
                                          .event_wait_list = nullptr,
                                          .event = nullptr,
                                          .work_dim = 1,
                                          .num_events_in_wait_list = 0};
    succeed(launch);
    blocks::clFinish finish{.command_queue = queue};
    // clFinish waits for the kernel, and the same read block then copies the changed buffer into
    // output again, overwriting the round-trip copy.
    succeed(finish);
    succeed(read);
    for (size_t i = 0; i < input.size(); ++i) {
        // Element 0 must be 7 * 2 + 1 = 15 and element 1023 must be 1030 * 2 + 1 = 2061.
        ASSERT_EQ(output[i], input[i] * 2 + 1) << "element " << i;
    }

    // Objects are released in the reverse order of their creation: kernel, program, buffer, queue,
    // then context.
    blocks::clReleaseKernel release_kernel{.kernel = kernel.result};
    succeed(release_kernel);
    blocks::clReleaseProgram release_program{.program = program.result};
    succeed(release_program);
    blocks::clReleaseMemObject release_buffer{.memobj = buffer.result};
    succeed(release_buffer);
    blocks::clReleaseCommandQueue release_queue{.command_queue = queue};
    succeed(release_queue);
    blocks::clReleaseContext release_context{.context = context.result};
    succeed(release_context);
}

// Each parameter presents every device at its version; only the first device is checked against
// the expected index and made to run the kernel.
TEST_P(CapabilityCallsOnPoCL, RunAKernelThroughCapabilityCallsAlone) {
    const presented_version version = GetParam();
    layer_child layer;
    layer.config().present_all(version.text);
    const child_result child = run_on_layer(layer, [&] {
        const std::vector<served_device> devices = open_served_devices();
        ASSERT_FALSE(devices.empty());
        ASSERT_EQ(devices.front().version_index, version.version_index);
        run_kernel_on(devices.front());
        close_served_devices(devices);
    });
    EXPECT_EQ(child.exit_status, 0) << child.output;
}

// The parameter names become opencl_1_2 and opencl_2_0, with the dot replaced because a GoogleTest
// parameter name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PresentedVersions, CapabilityCallsOnPoCL,
                         ::testing::Values(presented_version{"1.2", 2},
                                           presented_version{"2.0", 3}),
                         [](const auto& info) {
                             std::string name = std::string("opencl_") + info.param.text;
                             name[name.find('.')] = '_';
                             return name;
                         });

}  // namespace
}  // namespace norvel::test
