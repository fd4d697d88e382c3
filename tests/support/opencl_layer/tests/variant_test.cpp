// Layer variants really lack their omitted entry point, and a child can choose one by
// preloading it.
#include "opencl_library.h"

#include <gtest/gtest.h>

namespace norvel::test {
namespace {

// Exit status: 0 when the library lacks exactly `omitted` among the names checked (none when
// omitted is empty).
int check_entry_points(const opencl_library& cl, const std::string& omitted) {
    for (const char* name : {"clGetPlatformIDs", "clSetCommandQueueProperty", "clCreateSubDevices",
                             "clSetProgramReleaseCallback", "clGetHostTimer"}) {
        const bool present = cl.symbol(name) != nullptr;
        if (present == (name == omitted))
            return 20;
    }
    return 0;
}

TEST(OpenCLLayerVariants, EachVariantLacksOnlyItsEntryPoint) {
    for (const std::string omitted :
         {"", "clSetCommandQueueProperty", "clCreateSubDevices", "clSetProgramReleaseCallback"}) {
        SCOPED_TRACE(omitted);
        const child_result result = run_with_layer(
            layer_child().without(omitted),
            [&](const opencl_library& cl) { return check_entry_points(cl, omitted); });
        EXPECT_EQ(result.exit_status, 0) << result.output;
    }
}

TEST(OpenCLLayerVariants, AVariantStillForwardsToPocl) {
    const child_result result =
        run_with_layer(layer_child().without("clCreateSubDevices"), [](const opencl_library& cl) {
            cl_uint count = 0;
            return LAYER_FUNCTION(cl, clGetPlatformIDs)(0, nullptr, &count) == CL_SUCCESS &&
                           count == 1
                       ? 0
                       : 1;
        });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

}  // namespace
}  // namespace norvel::test
