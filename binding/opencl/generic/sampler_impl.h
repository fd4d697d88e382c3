// Member definitions of the sampler class. Included only by the compiled part of each
// version's sampler family, which instantiates the class once.
#pragma once

#include <cstdint>

#include "common/info_shapes.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/raw.h"
#include "opencl/generic/sampler.h"

namespace norvel::quarn::generic {

namespace detail::sampler_query {
inline constexpr std::uint32_t context = 0x1151;            // CL_SAMPLER_CONTEXT
inline constexpr std::uint32_t normalized_coords = 0x1152;  // CL_SAMPLER_NORMALIZED_COORDS
inline constexpr std::uint32_t addressing_mode = 0x1153;    // CL_SAMPLER_ADDRESSING_MODE
inline constexpr std::uint32_t filter_mode = 0x1154;        // CL_SAMPLER_FILTER_MODE
}  // namespace detail::sampler_query

template <typename Traits>
sampler_addressing_mode sampler<Traits>::addressing_mode() const {
    return shapes::value<sampler_addressing_mode>::read(*this,
                                                        detail::sampler_query::addressing_mode);
}

template <typename Traits>
sampler_filter_mode sampler<Traits>::filter_mode() const {
    return shapes::value<sampler_filter_mode>::read(*this, detail::sampler_query::filter_mode);
}

template <typename Traits>
bool sampler<Traits>::normalized_coords() const {
    return shapes::nonzero<std::uint32_t>::read(*this, detail::sampler_query::normalized_coords);
}

template <typename Traits>
typename Traits::context sampler<Traits>::get_context() const {
    return typename Traits::context(
        raw::get_call_handle(*this),
        shapes::value<_qv_cl_context*>::read(*this, detail::sampler_query::context),
        typename Traits::create_reference{});
}

}  // namespace norvel::quarn::generic
