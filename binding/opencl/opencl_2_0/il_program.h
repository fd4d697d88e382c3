// Generated from templates/il_program.h.in by python3 binding/opencl/generate.py; do not edit.
// The program functions of the cl_khr_il_program extension in OpenCL 2.0.
#pragma once

#include <cstdint>
#include <string>

#include "common/export.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/program.h"

namespace norvel::quarn::opencl_2_0::extension::cl_khr_il_program {

// A program from intermediate language through the extension's entry point, which the
// context's platform must export (else std::logic_error).
NORVEL_QUARN_API program create_program_with_il(const context& context, const void* il,
                                                std::uint64_t length);

// Every byte of the program's intermediate language; empty when it has none.
NORVEL_QUARN_API std::string get_program_il(const program& program);

}  // namespace norvel::quarn::opencl_2_0::extension::cl_khr_il_program
