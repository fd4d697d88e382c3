// Generated from templates/pipe.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 2.2 pipes.
#pragma once

#include "common/export.h"
#include "opencl/generic/memory_object.h"
#include "opencl/opencl_2_2/memory_object.h"

namespace norvel::quarn::opencl_2_2 {

class NORVEL_QUARN_API pipe final : public generic::pipe<traits> {
public:
    using generic::pipe<traits>::pipe;
};

namespace raw {
inline constexpr generic::raw::creator<pipe> create_pipe{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_2
