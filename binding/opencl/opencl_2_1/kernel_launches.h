// Generated from templates/kernel_launches.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 2.1 kernel launch commands.
#pragma once

#include "opencl/generic/kernel_launches.h"
#include "opencl/opencl_2_1/command.h"
#include "opencl/opencl_2_1/kernel.h"
#include "opencl/opencl_2_1/version.h"

namespace norvel::quarn::opencl_2_1 {

using nd_range_kernel = generic::nd_range_kernel<traits>;
using native_kernel = generic::native_kernel<traits>;

}  // namespace norvel::quarn::opencl_2_1
