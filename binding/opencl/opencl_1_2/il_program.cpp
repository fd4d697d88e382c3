// Generated from templates/il_program.cpp.in by python3 binding/opencl/generate.py; do not edit.
// The cl_khr_il_program program functions of OpenCL 1.2, over the shared definitions.
#include "opencl/opencl_1_2/il_program.h"
#include "opencl/generic/il_program_extension_impl.h"

namespace norvel::quarn::opencl_1_2::extension::cl_khr_il_program {

program create_program_with_il(const context& context, const void* il, std::uint64_t length) {
    return generic::cl_khr_il_program::create_program_with_il<traits>(context, il, length);
}

std::string get_program_il(const program& program) {
    return generic::cl_khr_il_program::get_program_il<traits>(program);
}

}  // namespace norvel::quarn::opencl_1_2::extension::cl_khr_il_program
