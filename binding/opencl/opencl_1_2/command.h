// Generated from templates/command.h.in by python3 binding/opencl/generate.py; do not edit.
// The base of every OpenCL 1.2 enqueue command.
#pragma once

#include "opencl/generic/command.h"
#include "opencl/opencl_1_2/version.h"

namespace norvel::quarn::opencl_1_2 {

using command = generic::command<traits>;

}  // namespace norvel::quarn::opencl_1_2
