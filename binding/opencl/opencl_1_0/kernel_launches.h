// Generated from templates/kernel_launches.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 1.0 kernel launch commands.
#pragma once

#include "opencl/generic/kernel_launches.h"
#include "opencl/opencl_1_0/command.h"
#include "opencl/opencl_1_0/kernel.h"
#include "opencl/opencl_1_0/version.h"

namespace norvel::quarn::opencl_1_0 {

using nd_range_kernel = generic::nd_range_kernel<traits>;
using native_kernel = generic::native_kernel<traits>;
using task_kernel = generic::task_kernel<traits>;

}  // namespace norvel::quarn::opencl_1_0
