// The factories by which a context of every version makes its memory objects and samplers, and
// the image formats it supports. A base of the context class (context.h): each factory makes
// one OpenCL call on the context and adopts the new object's reference, on the context's call
// handle. Factories that only some versions have carry a requires-clause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/export.h"
#include "common/qv_wrapper.h"
#include "libqv.h"
#include "opencl/generic/memory_types.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

// Stands for a class that a version does not have, so that the factory returning it can be
// declared in every version; its requires-clause keeps it out of the versions without it.
struct absent {};

namespace detail {

template <template <typename> typename Of, typename Traits>
struct class_or_absent {
    using type = absent;
};

template <template <typename> typename Of, typename Traits>
requires requires {
    typename Of<Traits>;
}
struct class_or_absent<Of, Traits> {
    using type = Of<Traits>;
};

template <typename Traits>
using sub_buffer_of = typename Traits::sub_buffer;
template <typename Traits>
using image_1d_of = typename Traits::image_1d;
template <typename Traits>
using image_1d_buffer_of = typename Traits::image_1d_buffer;
template <typename Traits>
using image_1d_array_of = typename Traits::image_1d_array;
template <typename Traits>
using image_2d_array_of = typename Traits::image_2d_array;
template <typename Traits>
using pipe_of = typename Traits::pipe;

}  // namespace detail

template <template <typename> typename Of, typename Traits>
using class_or_absent = typename detail::class_or_absent<Of, Traits>::type;

template <typename Traits>
class NORVEL_QUARN_API memory_factories {
public:
    typename Traits::buffer create_buffer(mem_flags flags, std::size_t size, void* host_ptr);
    // The region [origin, origin + size) of the parent, which is read only for its handle.
    class_or_absent<detail::sub_buffer_of, Traits> create_sub_buffer(
        typename Traits::buffer& parent, mem_flags flags, std::size_t origin,
        std::size_t size) requires present_in<Traits, v1_1, v2_2>;

    typename Traits::image_2d create_image_2d(mem_flags flags, const image_format& format,
                                              std::size_t width, std::size_t height,
                                              std::size_t row_pitch, void* host_ptr);
    typename Traits::image_3d create_image_3d(mem_flags flags, const image_format& format,
                                              std::size_t width, std::size_t height,
                                              std::size_t depth, std::size_t row_pitch,
                                              std::size_t slice_pitch, void* host_ptr);
    class_or_absent<detail::image_1d_of, Traits> create_image_1d(
        mem_flags flags, const image_format& format, std::size_t width, std::size_t row_pitch,
        void* host_ptr) requires present_in<Traits, v1_2, v2_2>;
    // The buffer is read only for its handle.
    class_or_absent<detail::image_1d_buffer_of, Traits> create_image_1d_buffer(
        mem_flags flags, const image_format& format, typename Traits::buffer& buffer,
        std::size_t width, std::size_t row_pitch,
        void* host_ptr) requires present_in<Traits, v1_2, v2_2>;
    // The array factories take the slice pitch before the row pitch.
    class_or_absent<detail::image_1d_array_of, Traits> create_image_1d_array(
        mem_flags flags, const image_format& format, std::size_t width, std::size_t array_size,
        std::size_t slice_pitch, std::size_t row_pitch,
        void* host_ptr) requires present_in<Traits, v1_2, v2_2>;
    class_or_absent<detail::image_2d_array_of, Traits> create_image_2d_array(
        mem_flags flags, const image_format& format, std::size_t width, std::size_t height,
        std::size_t array_size, std::size_t slice_pitch, std::size_t row_pitch,
        void* host_ptr) requires present_in<Traits, v1_2, v2_2>;

    std::vector<image_format> image_2d_supported_formats(mem_flags flags);
    std::vector<image_format> image_3d_supported_formats(mem_flags flags);
    std::vector<image_format> image_1d_supported_formats(mem_flags flags) requires
        present_in<Traits, v1_2, v2_2>;
    std::vector<image_format> image_1d_buffer_supported_formats(mem_flags flags) requires
        present_in<Traits, v1_2, v2_2>;
    std::vector<image_format> image_1d_array_supported_formats(mem_flags flags) requires
        present_in<Traits, v1_2, v2_2>;
    std::vector<image_format> image_2d_array_supported_formats(mem_flags flags) requires
        present_in<Traits, v1_2, v2_2>;

    typename Traits::sampler create_sampler(bool normalized_coords,
                                            sampler_addressing_mode addressing_mode,
                                            sampler_filter_mode filter_mode);

    // No pipe property is ever passed.
    class_or_absent<detail::pipe_of, Traits> create_pipe(mem_flags flags, unsigned int packet_size,
                                                         unsigned int max_packets) requires
        present_in<Traits, v2_0, v2_2>;

    // The formats OpenCL supports for one image type, as many as it reports.
    static std::vector<image_format> get_image_formats(const qv::call_handle& call_handle,
                                                       _qv_cl_context* context, mem_flags flags,
                                                       mem_object_type type);

private:
    std::vector<image_format> supported_formats(mem_flags flags, mem_object_type type) const;
    const typename Traits::context& self() const noexcept;
};

}  // namespace norvel::quarn::generic
