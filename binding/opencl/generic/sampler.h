// The sampler class of every version, written once. Each version namespace derives its own
// `sampler` from sampler<its traits>.
#pragma once

#include <cstdint>

#include "common/info_functions.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/memory_types.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API sampler_kind {
    using handle_type = _qv_cl_sampler;
    using info = quarn::internal::sampler_info;
    using counting = reference_counted<
        Traits::index,
        quarn::internal::function_binding<qv::opencl_function::clRetainSampler,
                                          &qv::argument_blocks::clRetainSampler::sampler>,
        quarn::internal::function_binding<qv::opencl_function::clReleaseSampler,
                                          &qv::argument_blocks::clReleaseSampler::sampler>,
        quarn::internal::sampler_info, cl::sampler_reference_count>;
    static constexpr const char* destructor_text = "Exception caught in sampler::~sampler().";
};

template <typename Traits>
class NORVEL_QUARN_API sampler : public wrapper<Traits, sampler_kind<Traits>> {
public:
    using wrapper<Traits, sampler_kind<Traits>>::wrapper;

    // Every getter asks OpenCL anew; nothing is cached.
    sampler_addressing_mode addressing_mode() const;
    sampler_filter_mode filter_mode() const;
    // True for any value other than 0.
    bool normalized_coords() const;
    // A new wrapper, with a reference of its own, on this sampler's call handle.
    typename Traits::context get_context() const;
};

}  // namespace norvel::quarn::generic
