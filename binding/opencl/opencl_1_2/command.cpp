// Generated from templates/command.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 1.2 command base: its class template is instantiated
// here, once.
#include "opencl/opencl_1_2/command.h"

namespace norvel::quarn {

template class generic::command<opencl_1_2::traits>;

}  // namespace norvel::quarn
