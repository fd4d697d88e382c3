// Generated from templates/command.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The compiled body of the OpenCL 2.1 command base: its class template is instantiated
// here, once.
#include "opencl/opencl_2_1/command.h"

namespace norvel::quarn {

template class generic::command<opencl_2_1::traits>;

}  // namespace norvel::quarn
