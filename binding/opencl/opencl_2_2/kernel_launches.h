// Generated from templates/kernel_launches.h.in by python3 binding/opencl/generate.py; do not edit.
// The OpenCL 2.2 kernel launch commands.
#pragma once

#include "opencl/generic/kernel_launches.h"
#include "opencl/opencl_2_2/command.h"
#include "opencl/opencl_2_2/kernel.h"
#include "opencl/opencl_2_2/version.h"

namespace norvel::quarn::opencl_2_2 {

using nd_range_kernel = generic::nd_range_kernel<traits>;
using native_kernel = generic::native_kernel<traits>;

}  // namespace norvel::quarn::opencl_2_2
