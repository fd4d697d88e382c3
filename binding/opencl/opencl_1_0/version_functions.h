// Generated from templates/version_functions.h.in by python3 binding/opencl/generate.py.
// The free functions of OpenCL 1.0 that code written over the traits calls, as
// generic::version_functions<opencl_1_0::traits>: context creation and, from 1.2 on, the
// SPIR and intermediate-language extensions.
#pragma once

#include "opencl/generic/version_functions.h"
#include "opencl/opencl_1_0/context.h"

namespace norvel::quarn::generic {

template <>
struct version_functions<opencl_1_0::traits> {
    static constexpr auto* create_context = &opencl_1_0::create_context;
};

}  // namespace norvel::quarn::generic
