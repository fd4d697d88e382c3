// Generated from templates/sampler.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 2.0 sampler.
#pragma once

#include "common/export.h"
#include "opencl/generic/memory_types.h"
#include "opencl/generic/sampler.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/version.h"

namespace norvel::quarn::opencl_2_0 {

using sampler_addressing_mode = generic::sampler_addressing_mode;
using sampler_filter_mode = generic::sampler_filter_mode;

class NORVEL_QUARN_API sampler final : public generic::sampler<traits> {
public:
    using generic::sampler<traits>::sampler;
};

namespace raw {
inline constexpr generic::raw::raw_id_getter<sampler> get_raw_sampler{};
inline constexpr generic::raw::creator<sampler> create_sampler{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_0
