// Functions that do not go straight to the real loader when forwarding: version
// presentation, the calls PoCL would end the process on, and the emulations. Each rule has the
// prototype of the OpenCL function it stands for.
#pragma once

#include "function_table.h"

#include <algorithm>
#include <iterator>

namespace norvel::opencl_layer::rules {

#define OPENCL_LAYER_FUNCTION(ret, name, params, args) ret name params;
#include "opencl_layer_functions.def"

}  // namespace norvel::opencl_layer::rules

namespace norvel::opencl_layer {

inline constexpr function_id functions_with_rules[] = {
    // presentation_rules.cpp
    function_id::clGetPlatformInfo,
    function_id::clGetDeviceInfo,
    function_id::clBuildProgram,
    function_id::clCompileProgram,
    function_id::clGetDeviceAndHostTimer,
    function_id::clGetHostTimer,
    // queue_rules.cpp
    function_id::clCreateCommandQueueWithProperties,
    function_id::clRetainCommandQueue,
    function_id::clReleaseCommandQueue,
    function_id::clGetCommandQueueInfo,
    function_id::clSetDefaultDeviceCommandQueue,
    function_id::clSetCommandQueueProperty,
    // il_rules.cpp
    function_id::clCreateProgramWithIL,
    function_id::clCreateProgramWithILKHR,
    function_id::clGetExtensionFunctionAddressForPlatform,
    function_id::clSetProgramSpecializationConstant,
    function_id::clGetProgramInfo,
    function_id::clGetProgramBuildInfo,
    function_id::clCreateKernel,
    function_id::clCreateKernelsInProgram,
    function_id::clReleaseProgram,
    // extension_rules.cpp
    function_id::clGetExtensionFunctionAddress,
    function_id::clGetKernelInfoAMD,
    function_id::clGetKernelSubGroupInfoKHR,
    function_id::clTrackLiveObjectsAltera,
    function_id::clReportLiveObjectsAltera,
    function_id::clTerminateContextKHR,
    function_id::clSetEventCallback,
    // safety_rules.cpp
    function_id::clEnqueueWaitForEvents,
    function_id::clEnqueueNDRangeKernel,
    function_id::clEnqueueTask,
    function_id::clWaitForEvents,
};

constexpr bool has_forwarding_rule(function_id id) {
    return std::find(std::begin(functions_with_rules), std::end(functions_with_rules), id) !=
           std::end(functions_with_rules);
}

// Calls the rule of a function; instantiated only for functions that have one.
template <function_id Id>
struct forwarding_rule;
#define OPENCL_LAYER_FUNCTION(ret, name, params, args) \
    template <>                                        \
    struct forwarding_rule<function_id::name> {        \
        template <class... A>                          \
        static ret call(A... a) {                      \
            return rules::name(a...);                  \
        }                                              \
    };
#include "opencl_layer_functions.def"

}  // namespace norvel::opencl_layer
