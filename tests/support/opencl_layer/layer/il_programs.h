// The layer's SPIR-V emulation for devices presented as OpenCL 2.1 or 2.2 (PoCL takes no
// SPIR-V): a program made from SPIR-V is a real PoCL program made from the module's SPIR
// translation, and the layer keeps the module beside it. It answers CL_PROGRAM_IL with the
// module, takes specialization constants, and at each build translates the module again with
// the constants set so far into a second PoCL program, built as SPIR 1.2, to which the
// program's build results, kernels and other queries then go.
#pragma once

#include <CL/cl.h>

#include <optional>

namespace norvel::opencl_layer {

// The build of an emulated program, or none for other programs.
std::optional<cl_int> build_il_program(cl_program program, cl_uint num_devices,
                                       const cl_device_id* device_list, const char* options,
                                       void(CL_CALLBACK* pfn_notify)(cl_program, void*),
                                       void* user_data);

}  // namespace norvel::opencl_layer
