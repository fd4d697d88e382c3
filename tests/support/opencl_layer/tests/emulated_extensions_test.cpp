// The emulated extension entry points: handed out by both lookups only when the config names
// them, and otherwise left to the loader.
#include "opencl_layer_emulation.h"
#include "opencl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace norvel::test {
namespace {

// The five functions named in entry_point lines by the first test.
constexpr const char* emulated[] = {"clGetKernelInfoAMD", "clGetKernelSubGroupInfoKHR",
                                    "clTrackLiveObjectsAltera", "clReportLiveObjectsAltera",
                                    "clTerminateContextKHR"};

// For each name, the library's exported symbol, the per-platform lookup and the global lookup must
// be one and the same non-null pointer; any mismatch exits 10.
TEST(OpenCLLayerEmulatedExtensions, EntryPointLinesHandOutTheLayersOwnFunctions) {
    layer_child child;
    for (const char* name : emulated)
        child.config().entry_point(name);
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        const first_device first = find_first_device(cl);
        for (const char* name : emulated) {
            // symbol is a dlsym on the handle the child's dlopen returned.
            void* const own = cl.symbol(name);
            if (own == nullptr ||
                LAYER_FUNCTION(cl, clGetExtensionFunctionAddressForPlatform)(first.platform,
                                                                             name) != own ||
                LAYER_FUNCTION(cl, clGetExtensionFunctionAddress)(name) != own)
                return 10;
        }
        return 0;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// Without the lines PoCL's loader answers: null for the vendor functions.
TEST(OpenCLLayerEmulatedExtensions, WithoutALineTheLoaderAnswers) {
    // A default layer_child has no entry_point lines; clGetKernelSubGroupInfoKHR is not in the
    // checked list.
    const child_result result = run_with_layer(layer_child(), [](const opencl_library& cl) {
        const first_device first = find_first_device(cl);
        for (const char* name : {"clGetKernelInfoAMD", "clTrackLiveObjectsAltera",
                                 "clReportLiveObjectsAltera", "clTerminateContextKHR"})
            if (LAYER_FUNCTION(cl, clGetExtensionFunctionAddressForPlatform)(first.platform,
                                                                             name) != nullptr)
                return 10;
        return 0;
    });
    EXPECT_EQ(result.exit_status, 0) << result.output;
}

// The body itself returns 0, so the expected nonzero exit and the message come from the layer
// rejecting the line.
TEST(OpenCLLayerEmulatedExtensions, OnlyEmulatedFunctionsCanBeServed) {
    layer_child child;
    child.config().entry_point("clGetPlatformIDs");
    const child_result result = run_with_layer(child, [](const opencl_library& cl) {
        cl_uint count = 0;
        LAYER_FUNCTION(cl, clGetPlatformIDs)(0, nullptr, &count);
        return 0;
    });
    EXPECT_NE(result.exit_status, 0);
    EXPECT_NE(result.output.find("not an emulated entry point: clGetPlatformIDs"),
              std::string::npos)
        << result.output;
}

}  // namespace
}  // namespace norvel::test
