// The OpenCL values the binding passes or compares, by their OpenCL names in lower case
// without CL_ (cl::queue_profiling_enable): the rows of opencl_constants.def, which the
// binding's tests check against the published OpenCL headers.
#pragma once

#include <cstdint>

namespace norvel::quarn::generic::cl {

#define NORVEL_OPENCL_CONSTANT(name, opencl_name, type, value) inline constexpr type name = value;
#define NORVEL_OPENCL_UNPUBLISHED_CONSTANT(name, type, value) inline constexpr type name = value;
#include "opencl/generic/opencl_constants.def"

}  // namespace norvel::quarn::generic::cl
