// Layer variants really lack their omitted entry point, and a child can choose one by
// preloading it.
#include "layer_child.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace norvel::test {
namespace {

// Exit status: 0 when the library libOpenCL.so resolves to lacks exactly `omitted` among
// the names checked (none when omitted is empty).
int check_entry_points(const std::string& omitted) {
    preload_opencl_layer(omitted);
    void* handle = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return 10;
    for (const char* name : {"clGetPlatformIDs", "clSetCommandQueueProperty", "clCreateSubDevices",
                             "clSetProgramReleaseCallback", "clGetHostTimer"}) {
        const bool present = dlsym(handle, name) != nullptr;
        if (present == (name == omitted)) return 20;
    }
    return 0;
}

TEST(OpenCLLayerVariants, EachVariantLacksOnlyItsEntryPoint) {
    for (const std::string omitted : {"", "clSetCommandQueueProperty", "clCreateSubDevices",
                                      "clSetProgramReleaseCallback"}) {
        SCOPED_TRACE(omitted);
        const child_result result = run_in_child({}, [&] { return check_entry_points(omitted); });
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }
}

TEST(OpenCLLayerVariants, AVariantStillForwardsToPocl) {
    const child_result result = run_in_child({}, [] {
        preload_opencl_layer("clCreateSubDevices");
        void* handle = dlopen("libOpenCL.so", RTLD_NOW | RTLD_LOCAL);
        const auto get_platforms = reinterpret_cast<decltype(&::clGetPlatformIDs)>(dlsym(handle, "clGetPlatformIDs"));
        cl_uint count = 0;
        return get_platforms(0, nullptr, &count) == CL_SUCCESS && count == 1 ? 0 : 1;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
}  // namespace norvel::test
