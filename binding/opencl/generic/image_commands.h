// The image commands of every version, written once: read, write, copy, copies to and from
// buffers, map, and fill (OpenCL 1.2 on). Unmapping uses unmap_mem_object. Each keeps the raw
// handles of its images and buffers without a reference, so those wrappers must outlive its
// last call; origins, regions, pitches and offsets are its own copies and reach OpenCL as
// given.
#pragma once

#include <array>
#include <cstddef>

#include "common/export.h"
#include "opencl/generic/buffer_commands.h"
#include "opencl/generic/command.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

// A point or an extent in an image: pixels in a row, rows, slices.
using image_triple = std::array<unsigned long, 3ul>;

namespace detail {

// What reading and writing an image both keep: the host pointer is void* for a read and
// const void* for a write.
template <typename HostPointer>
struct image_transfer {
    _qv_cl_mem* image;
    HostPointer host_pointer;
    image_triple origin;
    image_triple region;
    unsigned long row_pitch;
    unsigned long slice_pitch;
    bool blocking;
};

}  // namespace detail

template <typename Traits>
class NORVEL_QUARN_API read_image : public command<Traits> {
public:
    read_image(const typename Traits::image& source, bool blocking, const image_triple& origin,
               const image_triple& region, unsigned long row_pitch, unsigned long slice_pitch,
               void* destination);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    detail::image_transfer<void*> transfer_;
};

template <typename Traits>
class NORVEL_QUARN_API write_image : public command<Traits> {
public:
    write_image(typename Traits::image& destination, bool blocking, const image_triple& origin,
                const image_triple& region, unsigned long row_pitch, unsigned long slice_pitch,
                const void* source);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    detail::image_transfer<const void*> transfer_;
};

template <typename Traits>
class NORVEL_QUARN_API copy_image : public command<Traits> {
public:
    copy_image(const typename Traits::image& source, typename Traits::image& destination,
               const image_triple& source_origin, const image_triple& destination_origin,
               const image_triple& region);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* source_;
    _qv_cl_mem* destination_;
    image_triple source_origin_;
    image_triple destination_origin_;
    image_triple region_;
};

// OpenCL reads a fill colour as four 32-bit channels (float, signed or unsigned by the
// image's format); the command copies those 16 bytes, so neither it nor its copies read the
// caller's memory later. update_fill_color_pointer copies a new colour.
template <typename Traits>
class NORVEL_QUARN_API fill_image_base : public command<Traits> {
    static_assert(Traits::index >= v1_2, "image fills come with OpenCL 1.2");

public:
    static constexpr std::size_t fill_color_size = 16;

    fill_image_base(typename Traits::image& image, const void* fill_color,
                    const image_triple& origin, const image_triple& region);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;
    void update_fill_color_pointer(const void* fill_color);

private:
    _qv_cl_mem* image_;
    std::array<unsigned char, fill_color_size> fill_color_;
    image_triple origin_;
    image_triple region_;
};

template <typename Traits>
class NORVEL_QUARN_API copy_image_to_buffer : public command<Traits> {
public:
    copy_image_to_buffer(const typename Traits::image& source, typename Traits::buffer& destination,
                         const image_triple& source_origin, const image_triple& region,
                         unsigned long destination_offset);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* source_;
    _qv_cl_mem* destination_;
    image_triple source_origin_;
    image_triple region_;
    unsigned long destination_offset_;
};

template <typename Traits>
class NORVEL_QUARN_API copy_buffer_to_image : public command<Traits> {
public:
    copy_buffer_to_image(const typename Traits::buffer& source, typename Traits::image& destination,
                         unsigned long source_offset, const image_triple& destination_origin,
                         const image_triple& region);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* source_;
    _qv_cl_mem* destination_;
    image_triple destination_origin_;
    image_triple region_;
    unsigned long source_offset_;
};

// Like map_buffer, the command keeps what the mapping gives back (the address and the row and
// slice pitches of the mapped region), so a copy never writes through a pointer to a variable
// that may be gone; read them after the call.
template <typename Traits>
class NORVEL_QUARN_API map_image : public command<Traits> {
public:
    map_image(typename Traits::image& image, bool blocking, map_flags flags,
              const image_triple& origin, const image_triple& region);
    // Stores the mapped address only when both checks passed; the pitches are what OpenCL
    // wrote.
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;
    // The address of the last successful call; null before the first.
    void* mapped_pointer() const noexcept { return mapped_; }
    // Bytes per row and per slice of the mapped region (slice: 0 for a two-dimensional image).
    unsigned long row_pitch() const noexcept { return row_pitch_; }
    unsigned long slice_pitch() const noexcept { return slice_pitch_; }

private:
    map_flags flags_;
    _qv_cl_mem* image_;
    mutable void* mapped_ = nullptr;
    mutable unsigned long row_pitch_ = 0;
    mutable unsigned long slice_pitch_ = 0;
    image_triple origin_;
    image_triple region_;
    bool blocking_;
};

}  // namespace norvel::quarn::generic
