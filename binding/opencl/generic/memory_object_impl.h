// Member definitions of the memory object classes. Included only by the compiled parts of each
// version's memory families, which instantiate them once.
#pragma once

#include <cstdint>

#include "common/info_functions.h"
#include "common/info_shapes.h"
#include "common/raw_info_call.h"
#include "opencl/generic/memory_object.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// One scalar of a memory object through the info function Info (the memory object, image or
// pipe query).
template <typename T, typename Info, typename Traits>
T read_memory_info(const memory_object<Traits>& object, std::uint32_t query) {
    // Builds a raw info call from the object's call handle and raw handle, then has
    // get_info_scalar read one value of type T for the query. Every getter below goes through
    // here, so each call asks OpenCL again and nothing is cached.
    return quarn::internal::get_info_scalar<T>(
        quarn::internal::raw_info_call<Traits::index, Info>(raw::get_call_handle(object),
                                                            raw::get_raw_handle(object)),
        query);
}

// Reads a memory object query through mem_object_info. The memory_object and sub_buffer getters
// use it.
template <typename T, typename Traits>
T read_mem(const memory_object<Traits>& object, std::uint32_t query) {
    return read_memory_info<T, quarn::internal::mem_object_info>(object, query);
}

// Reads an image query through image_info. It takes the memory_object base, so any image class of
// the family can pass *this.
template <typename T, typename Traits>
T read_image(const memory_object<Traits>& object, std::uint32_t query) {
    return read_memory_info<T, quarn::internal::image_info>(object, query);
}

// Reads a pipe query through pipe_info. It takes the same base as the other readers.
template <typename T, typename Traits>
T read_pipe(const memory_object<Traits>& object, std::uint32_t query) {
    return read_memory_info<T, quarn::internal::pipe_info>(object, query);
}

}  // namespace detail

// Returns the CL_MEM_* bits as OpenCL reports them, in the 64-bit mem_flags, untested.
template <typename Traits>
mem_flags memory_object<Traits>::flags() const {
    return detail::read_mem<mem_flags>(*this, cl::mem_flags);
}

template <typename Traits>
std::size_t memory_object<Traits>::size() const {
    return detail::read_mem<std::size_t>(*this, cl::mem_size);
}

// Returns the host pointer exactly as OpenCL reports it.
template <typename Traits>
void* memory_object<Traits>::host_ptr() const {
    return detail::read_mem<void*>(*this, cl::mem_host_ptr);
}

// Reads the raw context handle through mem_context and wraps it with create_reference. The
// returned context therefore holds its own reference, and destroying it leaves this object's hold
// on the context alone.
template <typename Traits>
typename Traits::context memory_object<Traits>::get_context() const {
    return typename Traits::context(raw::get_call_handle(*this),
                                    detail::read_mem<_qv_cl_context*>(*this, cl::mem_context),
                                    typename Traits::create_reference{});
}

// Reads the region's start in its parent through mem_offset.
template <typename Traits>
std::size_t sub_buffer<Traits>::offset() const {
    return detail::read_mem<std::size_t>(*this, cl::mem_offset);
}

// Reads the parent's raw handle through mem_associated_memobject and wraps it as Traits::buffer
// with create_reference. The result holds its own reference, independent of this sub-buffer.
template <typename Traits>
typename Traits::buffer sub_buffer<Traits>::parent_buffer() {
    return
        typename Traits::buffer(raw::get_call_handle(*this),
                                detail::read_mem<_qv_cl_mem*>(*this, cl::mem_associated_memobject),
                                typename Traits::create_reference{});
}

// image_format has the 8-byte layout of cl_image_format, so it is read as one scalar and OpenCL
// fills both channel fields directly.
template <typename Traits>
image_format image<Traits>::get_image_format() const {
    return detail::read_image<image_format>(*this, cl::image_format);
}

template <typename Traits>
std::size_t image<Traits>::element_size() const {
    return detail::read_image<std::size_t>(*this, cl::image_element_size);
}

template <typename Traits>
std::size_t image<Traits>::row_pitch() const {
    return detail::read_image<std::size_t>(*this, cl::image_row_pitch);
}

template <typename Traits>
std::size_t image<Traits>::slice_pitch() const {
    return detail::read_image<std::size_t>(*this, cl::image_slice_pitch);
}

template <typename Traits>
std::size_t image<Traits>::width() const {
    return detail::read_image<std::size_t>(*this, cl::image_width);
}

template <typename Traits>
std::size_t image<Traits>::height() const {
    return detail::read_image<std::size_t>(*this, cl::image_height);
}

template <typename Traits>
std::size_t image<Traits>::depth() const {
    return detail::read_image<std::size_t>(*this, cl::image_depth);
}

// This getter and the two below exist only for versions v1_2 through v2_2. The requires-clause on
// each definition must match its declaration.
template <typename Traits>
std::size_t image<Traits>::array_size() const requires present_in<Traits, v1_2, v2_2> {
    return detail::read_image<std::size_t>(*this, cl::image_array_size);
}

template <typename Traits>
std::uint32_t image<Traits>::num_mip_levels() const requires present_in<Traits, v1_2, v2_2> {
    return detail::read_image<std::uint32_t>(*this, cl::image_num_mip_levels);
}

template <typename Traits>
std::uint32_t image<Traits>::num_samples() const requires present_in<Traits, v1_2, v2_2> {
    return detail::read_image<std::uint32_t>(*this, cl::image_num_samples);
}

// Reads the pipe's packet size through pipe_info as a 32-bit value, as max_packets below does.
template <typename Traits>
std::uint32_t pipe<Traits>::packet_size() const {
    return detail::read_pipe<std::uint32_t>(*this, cl::pipe_packet_size);
}

template <typename Traits>
std::uint32_t pipe<Traits>::max_packets() const {
    return detail::read_pipe<std::uint32_t>(*this, cl::pipe_max_packets);
}

}  // namespace norvel::quarn::generic
