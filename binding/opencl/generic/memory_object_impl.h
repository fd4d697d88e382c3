// Member definitions of the memory object classes. Included only by the compiled parts of each
// version's memory families, which instantiate them once.
#pragma once

#include <cstdint>

#include "common/info_functions.h"
#include "common/info_shapes.h"
#include "common/raw_info_call.h"
#include "opencl/generic/memory_object.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

namespace mem_query {
inline constexpr std::uint32_t flags = 0x1101;                 // CL_MEM_FLAGS
inline constexpr std::uint32_t size = 0x1102;                  // CL_MEM_SIZE
inline constexpr std::uint32_t host_ptr = 0x1103;              // CL_MEM_HOST_PTR
inline constexpr std::uint32_t context = 0x1106;               // CL_MEM_CONTEXT
inline constexpr std::uint32_t associated_memobject = 0x1107;  // CL_MEM_ASSOCIATED_MEMOBJECT
inline constexpr std::uint32_t offset = 0x1108;                // CL_MEM_OFFSET
}  // namespace mem_query

namespace image_query {
inline constexpr std::uint32_t format = 0x1110;          // CL_IMAGE_FORMAT
inline constexpr std::uint32_t element_size = 0x1111;    // CL_IMAGE_ELEMENT_SIZE
inline constexpr std::uint32_t row_pitch = 0x1112;       // CL_IMAGE_ROW_PITCH
inline constexpr std::uint32_t slice_pitch = 0x1113;     // CL_IMAGE_SLICE_PITCH
inline constexpr std::uint32_t width = 0x1114;           // CL_IMAGE_WIDTH
inline constexpr std::uint32_t height = 0x1115;          // CL_IMAGE_HEIGHT
inline constexpr std::uint32_t depth = 0x1116;           // CL_IMAGE_DEPTH
inline constexpr std::uint32_t array_size = 0x1117;      // CL_IMAGE_ARRAY_SIZE
inline constexpr std::uint32_t num_mip_levels = 0x1119;  // CL_IMAGE_NUM_MIP_LEVELS
inline constexpr std::uint32_t num_samples = 0x111A;     // CL_IMAGE_NUM_SAMPLES
}  // namespace image_query

namespace pipe_query {
inline constexpr std::uint32_t packet_size = 0x1120;  // CL_PIPE_PACKET_SIZE
inline constexpr std::uint32_t max_packets = 0x1121;  // CL_PIPE_MAX_PACKETS
}  // namespace pipe_query

// One scalar of a memory object through the info function Info (the memory object, image or
// pipe query).
template <typename T, typename Info, typename Traits>
T read_memory_info(const memory_object<Traits>& object, std::uint32_t query) {
    return quarn::internal::get_info_scalar<T>(
        quarn::internal::raw_info_call<Traits::index, Info>(raw::get_call_handle(object),
                                                            raw::get_raw_handle(object)),
        query);
}

template <typename T, typename Traits>
T read_mem(const memory_object<Traits>& object, std::uint32_t query) {
    return read_memory_info<T, quarn::internal::mem_object_info>(object, query);
}

template <typename T, typename Traits>
T read_image(const memory_object<Traits>& object, std::uint32_t query) {
    return read_memory_info<T, quarn::internal::image_info>(object, query);
}

template <typename T, typename Traits>
T read_pipe(const memory_object<Traits>& object, std::uint32_t query) {
    return read_memory_info<T, quarn::internal::pipe_info>(object, query);
}

}  // namespace detail

template <typename Traits>
mem_flags memory_object<Traits>::flags() const {
    return detail::read_mem<mem_flags>(*this, detail::mem_query::flags);
}

template <typename Traits>
std::size_t memory_object<Traits>::size() const {
    return detail::read_mem<std::size_t>(*this, detail::mem_query::size);
}

template <typename Traits>
void* memory_object<Traits>::host_ptr() const {
    return detail::read_mem<void*>(*this, detail::mem_query::host_ptr);
}

template <typename Traits>
typename Traits::context memory_object<Traits>::get_context() const {
    return typename Traits::context(
        raw::get_call_handle(*this),
        detail::read_mem<_qv_cl_context*>(*this, detail::mem_query::context),
        typename Traits::create_reference{});
}

template <typename Traits>
std::size_t sub_buffer<Traits>::offset() const {
    return detail::read_mem<std::size_t>(*this, detail::mem_query::offset);
}

template <typename Traits>
typename Traits::buffer sub_buffer<Traits>::parent_buffer() {
    return typename Traits::buffer(
        raw::get_call_handle(*this),
        detail::read_mem<_qv_cl_mem*>(*this, detail::mem_query::associated_memobject),
        typename Traits::create_reference{});
}

template <typename Traits>
image_format image<Traits>::get_image_format() const {
    return detail::read_image<image_format>(*this, detail::image_query::format);
}

template <typename Traits>
std::size_t image<Traits>::element_size() const {
    return detail::read_image<std::size_t>(*this, detail::image_query::element_size);
}

template <typename Traits>
std::size_t image<Traits>::row_pitch() const {
    return detail::read_image<std::size_t>(*this, detail::image_query::row_pitch);
}

template <typename Traits>
std::size_t image<Traits>::slice_pitch() const {
    return detail::read_image<std::size_t>(*this, detail::image_query::slice_pitch);
}

template <typename Traits>
std::size_t image<Traits>::width() const {
    return detail::read_image<std::size_t>(*this, detail::image_query::width);
}

template <typename Traits>
std::size_t image<Traits>::height() const {
    return detail::read_image<std::size_t>(*this, detail::image_query::height);
}

template <typename Traits>
std::size_t image<Traits>::depth() const {
    return detail::read_image<std::size_t>(*this, detail::image_query::depth);
}

template <typename Traits>
std::size_t image<Traits>::array_size() const requires present_in<Traits, v1_2, v2_2> {
    return detail::read_image<std::size_t>(*this, detail::image_query::array_size);
}

template <typename Traits>
std::uint32_t image<Traits>::num_mip_levels() const requires present_in<Traits, v1_2, v2_2> {
    return detail::read_image<std::uint32_t>(*this, detail::image_query::num_mip_levels);
}

template <typename Traits>
std::uint32_t image<Traits>::num_samples() const requires present_in<Traits, v1_2, v2_2> {
    return detail::read_image<std::uint32_t>(*this, detail::image_query::num_samples);
}

template <typename Traits>
std::uint32_t pipe<Traits>::packet_size() const {
    return detail::read_pipe<std::uint32_t>(*this, detail::pipe_query::packet_size);
}

template <typename Traits>
std::uint32_t pipe<Traits>::max_packets() const {
    return detail::read_pipe<std::uint32_t>(*this, detail::pipe_query::max_packets);
}

}  // namespace norvel::quarn::generic
