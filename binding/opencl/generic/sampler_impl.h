// Member definitions of the sampler class. Included only by the compiled part of each
// version's sampler family, which instantiates the class once.
#pragma once

#include <cstdint>

#include "common/info_shapes.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"
#include "opencl/generic/sampler.h"

namespace norvel::quarn::generic {

template <typename Traits>
sampler_addressing_mode sampler<Traits>::addressing_mode() const {
    return shapes::value<sampler_addressing_mode>::read(*this, cl::sampler_addressing_mode);
}

template <typename Traits>
sampler_filter_mode sampler<Traits>::filter_mode() const {
    return shapes::value<sampler_filter_mode>::read(*this, cl::sampler_filter_mode);
}

template <typename Traits>
bool sampler<Traits>::normalized_coords() const {
    return shapes::nonzero<std::uint32_t>::read(*this, cl::sampler_normalized_coords);
}

template <typename Traits>
typename Traits::context sampler<Traits>::get_context() const {
    return
        typename Traits::context(raw::get_call_handle(*this),
                                 shapes::value<_qv_cl_context*>::read(*this, cl::sampler_context),
                                 typename Traits::create_reference{});
}

}  // namespace norvel::quarn::generic
