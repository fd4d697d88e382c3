// Generated from templates/kernel.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 2.1 kernel.
#pragma once

#include "opencl/generic/kernel.h"
#include "opencl/opencl_2_1/device.h"
#include "opencl/opencl_2_1/program.h"
#include "opencl/opencl_2_1/version.h"

namespace norvel::quarn::opencl_2_1 {

using local_memory = generic::local_memory<traits::index>;

class NORVEL_QUARN_API kernel final : public generic::kernel<traits> {
public:
    using generic::kernel<traits>::kernel;
};

namespace raw {
inline constexpr generic::raw::raw_id_getter<kernel> get_raw_kernel{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_1
