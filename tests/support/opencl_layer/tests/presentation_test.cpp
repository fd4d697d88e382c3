// Version presentation of the real PoCL device through the layer.
#include "opencl_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace norvel::test {
namespace {

using ::testing::HasSubstr;

// Prints the version texts and the options a source build without -cl-std ran with.
int print_presentation(const opencl_library& cl) {
    // The platform handle comes with the device, so the platform version below is read from the
    // platform that owns the queried device.
    const first_device d = find_first_device(cl);
    std::printf("device: %s\n", device_text(cl, d.device, CL_DEVICE_VERSION).c_str());
    std::printf("platform: %s\n", platform_text(cl, d.platform, CL_PLATFORM_VERSION).c_str());
    std::printf("language: %s\n", device_text(cl, d.device, CL_DEVICE_OPENCL_C_VERSION).c_str());

    cl_int status = CL_SUCCESS;
    cl_context context =
        LAYER_FUNCTION(cl, clCreateContext)(nullptr, 1, &d.device, nullptr, nullptr, &status);
    // A one-line kernel that any presented OpenCL C version accepts, so the build can succeed and
    // leave build options to read back.
    const char* source = "kernel void k(global int* a) { a[0] = 1; }";
    cl_program program =
        LAYER_FUNCTION(cl, clCreateProgramWithSource)(context, 1, &source, nullptr, &status);
    // Only "-w" is passed and no -cl-std, so any -cl-std in the printed options was added on the
    // way; presenting 1.2, for example, the test expects "-w -cl-std=CL1.2".
    status = LAYER_FUNCTION(cl, clBuildProgram)(program, 0, nullptr, "-w", nullptr, nullptr);
    // Zero-filled, and one byte short in the request, so the text always ends in a NUL; if the
    // query fails, an empty string is printed.
    char options[256] = {};
    LAYER_FUNCTION(cl, clGetProgramBuildInfo)
    (program, d.device, CL_PROGRAM_BUILD_OPTIONS, sizeof options - 1, options, nullptr);
    std::printf("build: %d \"%s\"\n", status, options);
    LAYER_FUNCTION(cl, clReleaseProgram)(program);
    LAYER_FUNCTION(cl, clReleaseContext)(context);
    return 0;
}

// One row per presented version: the version given to the layer, the OpenCL C text expected for it
// and the build options expected after a build with only "-w".
struct presentation_case {
    const char* version;
    const char* language;
    const char* build_options;
};

TEST(OpenCLLayerPresentation, EachVersionShowsInDevicePlatformLanguageAndBuildOptions) {
    // The language is not always the presented version: 1.0 shows OpenCL C 1.1, and 2.1 and 2.2
    // show OpenCL C 2.0, with -cl-std following the language.
    const presentation_case cases[] = {
        {"1.0", "OpenCL C 1.1 PoCL", "-w -cl-std=CL1.1"},
        {"1.1", "OpenCL C 1.1 PoCL", "-w -cl-std=CL1.1"},
        {"1.2", "OpenCL C 1.2 PoCL", "-w -cl-std=CL1.2"},
        {"2.0", "OpenCL C 2.0 PoCL", "-w -cl-std=CL2.0"},
        {"2.1", "OpenCL C 2.0 PoCL", "-w -cl-std=CL2.0"},
        {"2.2", "OpenCL C 2.0 PoCL", "-w -cl-std=CL2.0"},
    };
    for (const presentation_case& c : cases) {
        SCOPED_TRACE(c.version);
        // A fresh child per row, so each presented version is applied in its own process.
        layer_child child;
        child.config().present_all(c.version);
        const child_result result = run_with_layer(child, print_presentation);
        ASSERT_EQ(result.exit_status, 0) << result.output;
        // Device and platform both carry the presented number, e.g. "OpenCL 2.1 PoCL" for the 2.1
        // row.
        const std::string version = std::string("OpenCL ") + c.version + " PoCL";
        EXPECT_THAT(result.output, HasSubstr("device: " + version + "\n"));
        EXPECT_THAT(result.output, HasSubstr("platform: " + version + "\n"));
        EXPECT_THAT(result.output, HasSubstr(std::string("language: ") + c.language + "\n"));
        EXPECT_THAT(result.output,
                    HasSubstr(std::string("build: 0 \"") + c.build_options + "\"\n"));
    }
}

// With no presentation configured, PoCL's own 3.0 shows, and its build options keep only the "-w"
// that was passed.
TEST(OpenCLLayerPresentation, WithoutConfigPoclShowsItself) {
    const child_result result = run_with_layer(layer_child(), print_presentation);
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("device: OpenCL 3.0 PoCL"));
    EXPECT_THAT(result.output, HasSubstr("build: 0 \"-w\"\n"));
}

TEST(OpenCLLayerPresentation, DevicesPresentTheirOwnVersionsAndThePlatformTheHighest) {
    layer_child child;
    child.config().present_device(0, "1.2").present_device(1, "2.0");
    // Two pthread devices give PoCL the indices 0 and 1 that the presentation config names.
    child.set("POCL_DEVICES", "pthread pthread");
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        cl_platform_id platform = nullptr;
        cl_device_id devices[2] = {};
        cl_uint count = 0;
        LAYER_FUNCTION(cl, clGetPlatformIDs)(1, &platform, nullptr);
        LAYER_FUNCTION(cl, clGetDeviceIDs)(platform, CL_DEVICE_TYPE_ALL, 2, devices, &count);
        std::printf("count %u\n", count);
        for (cl_device_id device : devices)
            std::printf("device: %s\n", device_text(cl, device, CL_DEVICE_VERSION).c_str());
        std::printf("platform: %s\n", platform_text(cl, platform, CL_PLATFORM_VERSION).c_str());
        return 0;
    });
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The platform takes the higher of its devices' presented versions: 2.0 over 1.2.
    EXPECT_EQ(
        result.output,
        "count 2\ndevice: OpenCL 1.2 PoCL\ndevice: OpenCL 2.0 PoCL\nplatform: OpenCL 2.0 PoCL\n");
}

}  // namespace
}  // namespace norvel::test
