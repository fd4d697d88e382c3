// Generated from templates/command.h.in by python3 binding/opencl/generate.py; do not edit.
// The base of every OpenCL 2.0 enqueue command.
#pragma once

#include "opencl/generic/command.h"
#include "opencl/opencl_2_0/version.h"

namespace norvel::quarn::opencl_2_0 {

using command = generic::command<traits>;

}  // namespace norvel::quarn::opencl_2_0
