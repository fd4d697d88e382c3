// Member definitions of the image commands. Included only by the source file of each version
// namespace, which instantiates the commands it has once.
#pragma once

#include <cstring>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/buffer_commands_impl.h"
#include "opencl/generic/image_commands.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

template <typename Traits>
read_image<Traits>::read_image(const typename Traits::image& source, bool blocking,
                               const image_triple& origin, const image_triple& region,
                               unsigned long row_pitch, unsigned long slice_pitch,
                               void* destination)
    : image_(detail::memory_handle(source)),
      host_pointer_(destination),
      origin_(origin),
      region_(region),
      row_pitch_(row_pitch),
      slice_pitch_(slice_pitch),
      blocking_(blocking) {}

template <typename Traits>
void read_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                              unsigned int num_events, _qv_cl_event* const* wait_list,
                              _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueReadImage block{};
    block.command_queue = queue;
    block.image = image_;
    block.blocking_read = detail::as_cl_bool(blocking_);
    block.origin = origin_.data();
    block.region = region_.data();
    block.row_pitch = row_pitch_;
    block.slice_pitch = slice_pitch_;
    block.ptr = host_pointer_;
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueReadImage), block);
}

template <typename Traits>
write_image<Traits>::write_image(typename Traits::image& destination, bool blocking,
                                 const image_triple& origin, const image_triple& region,
                                 unsigned long row_pitch, unsigned long slice_pitch,
                                 const void* source)
    : image_(detail::memory_handle(destination)),
      host_pointer_(source),
      origin_(origin),
      region_(region),
      row_pitch_(row_pitch),
      slice_pitch_(slice_pitch),
      blocking_(blocking) {}

template <typename Traits>
void write_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                               unsigned int num_events, _qv_cl_event* const* wait_list,
                               _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueWriteImage block{};
    block.command_queue = queue;
    block.image = image_;
    block.blocking_write = detail::as_cl_bool(blocking_);
    block.origin = origin_.data();
    block.region = region_.data();
    block.input_row_pitch = row_pitch_;
    block.input_slice_pitch = slice_pitch_;
    block.ptr = host_pointer_;
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueWriteImage), block);
}

template <typename Traits>
copy_image<Traits>::copy_image(const typename Traits::image& source,
                               typename Traits::image& destination,
                               const image_triple& source_origin,
                               const image_triple& destination_origin, const image_triple& region)
    : source_(detail::memory_handle(source)),
      destination_(detail::memory_handle(destination)),
      source_origin_(source_origin),
      destination_origin_(destination_origin),
      region_(region) {}

template <typename Traits>
void copy_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                              unsigned int num_events, _qv_cl_event* const* wait_list,
                              _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueCopyImage block{};
    block.command_queue = queue;
    block.src_image = source_;
    block.dst_image = destination_;
    block.src_origin = source_origin_.data();
    block.dst_origin = destination_origin_.data();
    block.region = region_.data();
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueCopyImage), block);
}

template <typename Traits>
fill_image_base<Traits>::fill_image_base(typename Traits::image& image, const void* fill_color,
                                         const image_triple& origin, const image_triple& region)
    : image_(detail::memory_handle(image)), fill_color_{}, origin_(origin), region_(region) {
    update_fill_color_pointer(fill_color);
}

template <typename Traits>
void fill_image_base<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                   unsigned int num_events, _qv_cl_event* const* wait_list,
                                   _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueFillImage block{};
    block.command_queue = queue;
    block.image = image_;
    block.fill_color = fill_color_.data();
    block.origin = origin_.data();
    block.region = region_.data();
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueFillImage), block);
}

// A null colour is OpenCL's to refuse; the command keeps zeros for it.
template <typename Traits>
void fill_image_base<Traits>::update_fill_color_pointer(const void* fill_color) {
    if (fill_color == nullptr) {
        fill_color_.fill(0);
    } else {
        std::memcpy(fill_color_.data(), fill_color, fill_color_.size());
    }
}

template <typename Traits>
copy_image_to_buffer<Traits>::copy_image_to_buffer(const typename Traits::image& source,
                                                   typename Traits::buffer& destination,
                                                   const image_triple& source_origin,
                                                   const image_triple& region,
                                                   unsigned long destination_offset)
    : source_(detail::memory_handle(source)),
      destination_(detail::memory_handle(destination)),
      source_origin_(source_origin),
      region_(region),
      destination_offset_(destination_offset) {}

template <typename Traits>
void copy_image_to_buffer<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                        unsigned int num_events, _qv_cl_event* const* wait_list,
                                        _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueCopyImageToBuffer block{};
    block.command_queue = queue;
    block.src_image = source_;
    block.dst_buffer = destination_;
    block.src_origin = source_origin_.data();
    block.region = region_.data();
    block.dst_offset = destination_offset_;
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueCopyImageToBuffer), block);
}

template <typename Traits>
copy_buffer_to_image<Traits>::copy_buffer_to_image(const typename Traits::buffer& source,
                                                   typename Traits::image& destination,
                                                   unsigned long source_offset,
                                                   const image_triple& destination_origin,
                                                   const image_triple& region)
    : source_(detail::memory_handle(source)),
      destination_(detail::memory_handle(destination)),
      destination_origin_(destination_origin),
      region_(region),
      source_offset_(source_offset) {}

template <typename Traits>
void copy_buffer_to_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                        unsigned int num_events, _qv_cl_event* const* wait_list,
                                        _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueCopyBufferToImage block{};
    block.command_queue = queue;
    block.src_buffer = source_;
    block.dst_image = destination_;
    block.src_offset = source_offset_;
    block.dst_origin = destination_origin_.data();
    block.region = region_.data();
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueCopyBufferToImage), block);
}

template <typename Traits>
map_image<Traits>::map_image(typename Traits::image& image, bool blocking, map_flags flags,
                             const image_triple& origin, const image_triple& region)
    : flags_(flags),
      image_(detail::memory_handle(image)),
      origin_(origin),
      region_(region),
      blocking_(blocking) {}

template <typename Traits>
void map_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                             unsigned int num_events, _qv_cl_event* const* wait_list,
                             _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueMapImage block{};
    block.command_queue = queue;
    block.image = image_;
    block.blocking_map = detail::as_cl_bool(blocking_);
    block.map_flags = flags_;
    block.origin = origin_.data();
    block.region = region_.data();
    block.image_row_pitch = &row_pitch_;
    block.image_slice_pitch = &slice_pitch_;
    block.num_events_in_wait_list = num_events;
    block.event_wait_list = wait_list;
    block.event = out_event;
    quarn::internal::checked_call(
        handle, Traits::command_id(qv::opencl_function::clEnqueueMapImage), block);
    mapped_ = block.result;
}

}  // namespace norvel::quarn::generic
