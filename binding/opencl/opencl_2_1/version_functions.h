// Generated from templates/version_functions.h.in by python3 binding/opencl/generate.py.
// The free functions of OpenCL 2.1 that code written over the traits calls, as
// generic::version_functions<opencl_2_1::traits>: context creation and, from 1.2 on, the
// SPIR and intermediate-language extensions.
#pragma once

#include "opencl/generic/version_functions.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/device_extensions.h"
#include "opencl/opencl_2_1/il_program.h"

namespace norvel::quarn::generic {

template <>
struct version_functions<opencl_2_1::traits> {
    static constexpr auto* create_context = &opencl_2_1::create_context;
    static constexpr auto* spir_available =
        &opencl_2_1::extension::cl_khr_spir::extension_available;
    static constexpr auto* spir_versions =
        &opencl_2_1::extension::cl_khr_spir::get_device_spir_versions;
    static constexpr auto* il_available =
        &opencl_2_1::extension::cl_khr_il_program::extension_available;
    static constexpr auto* create_program_with_il =
        &opencl_2_1::extension::cl_khr_il_program::create_program_with_il;
};

}  // namespace norvel::quarn::generic
