// Generated from templates/program.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 1.2 program and the binaries it gives; with it the context that makes it
// (context.h) and the kernels it makes (kernel.h, included at the end).
#pragma once

#include "opencl/generic/program.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device.h"
#include "opencl/opencl_1_2/version.h"

namespace norvel::quarn::opencl_1_2 {

using program_notify = generic::program_notify;
using device_binary = generic::device_binary<traits>;
using program_binary_type = generic::binary_types<traits::index>::program_binary_type;

class NORVEL_QUARN_API program final : public generic::program<traits> {
public:
    using generic::program<traits>::program;
};

namespace raw {
inline constexpr generic::raw::raw_id_getter<program> get_raw_program{};
inline constexpr generic::raw::creator<program> create_program{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_1_2

// A program's kernels come with it.
#include "opencl/opencl_1_2/kernel.h"
