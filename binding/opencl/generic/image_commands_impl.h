// Member definitions of the image commands. Included only by the source file of each version
// namespace, which instantiates the commands it has once.
#pragma once

#include <cstring>

#include "libqv_argument_blocks.h"
#include "opencl/generic/buffer_commands_impl.h"
#include "opencl/generic/enqueue_call.h"
#include "opencl/generic/image_commands.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// Reading and writing an image name the same fields but for the blocking flag and the pitches.
template <typename Block, typename HostPointer>
void set_image_transfer(Block& block, const image_transfer<HostPointer>& transfer) {
    // Only the fields named the same in both argument blocks are set here. Each call sets the
    // blocking flag and the pitches itself.
    block.image = transfer.image;
    // origin and region point into the command's own arrays. The block is used only during call,
    // while the command, and so these arrays, still exist.
    block.origin = transfer.origin.data();
    block.region = transfer.region.data();
    // ptr takes void* for a read and const void* for a write, so the block's field type decides
    // which instantiation compiles.
    block.ptr = transfer.host_pointer;
}

}  // namespace detail

// transfer_ is built by aggregate initialisation in the field order of image_transfer. Reordering
// that struct would silently swap arguments of the same type, such as row_pitch and slice_pitch.
template <typename Traits>
read_image<Traits>::read_image(const typename Traits::image& source, bool blocking,
                               const image_triple& origin, const image_triple& region,
                               unsigned long row_pitch, unsigned long slice_pitch,
                               void* destination)
    : transfer_(detail::memory_handle(source), destination, origin, region, row_pitch, slice_pitch,
                blocking) {}

template <typename Traits>
void read_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                              unsigned int num_events, _qv_cl_event* const* wait_list,
                              _qv_cl_event** out_event) const {
    // The block is value-initialised, so any field not set below reaches OpenCL as zero or null.
    qv::argument_blocks::clEnqueueReadImage block{};
    detail::set_image_transfer(block, transfer_);
    // as_cl_bool turns the C++ flag into OpenCL's boolean value.
    block.blocking_read = detail::as_cl_bool(transfer_.blocking);
    // The pitches are passed as given; by the OpenCL rules, zero makes OpenCL work them out from
    // the region and the pixel size.
    block.row_pitch = transfer_.row_pitch;
    block.slice_pitch = transfer_.slice_pitch;
    // enqueue sends the block, the wait list and the event slot through the call handle to the
    // function named by the template argument.
    detail::enqueue<Traits, qv::opencl_function::clEnqueueReadImage>(
        handle, block, queue, num_events, wait_list, out_event);
}

// Same field order as for read_image, with a const source pointer, since a write only reads host
// memory.
template <typename Traits>
write_image<Traits>::write_image(typename Traits::image& destination, bool blocking,
                                 const image_triple& origin, const image_triple& region,
                                 unsigned long row_pitch, unsigned long slice_pitch,
                                 const void* source)
    : transfer_(detail::memory_handle(destination), source, origin, region, row_pitch, slice_pitch,
                blocking) {}

template <typename Traits>
void write_image<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                               unsigned int num_events, _qv_cl_event* const* wait_list,
                               _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueWriteImage block{};
    detail::set_image_transfer(block, transfer_);
    block.blocking_write = detail::as_cl_bool(transfer_.blocking);
    // The write block names its pitches input_row_pitch and input_slice_pitch, which is why
    // set_image_transfer leaves them out.
    block.input_row_pitch = transfer_.row_pitch;
    block.input_slice_pitch = transfer_.slice_pitch;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueWriteImage>(
        handle, block, queue, num_events, wait_list, out_event);
}

// The three triples are copied now, so the caller's arrays need not outlive the constructor.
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
    block.src_image = source_;
    block.dst_image = destination_;
    // The origins and the region are passed as pointers into the command's members, three values
    // each.
    block.src_origin = source_origin_.data();
    block.dst_origin = destination_origin_.data();
    block.region = region_.data();
    detail::enqueue<Traits, qv::opencl_function::clEnqueueCopyImage>(
        handle, block, queue, num_events, wait_list, out_event);
}

// fill_color_ is zeroed first; the colour is then copied in by the same function used for later
// updates.
template <typename Traits>
fill_image_base<Traits>::fill_image_base(typename Traits::image& image, const void* fill_color,
                                         const image_triple& origin, const image_triple& region)
    : image_(detail::memory_handle(image)), fill_color_{}, origin_(origin), region_(region) {
    // The colour is read here, once, at construction.
    update_fill_color_pointer(fill_color);
}

template <typename Traits>
void fill_image_base<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                   unsigned int num_events, _qv_cl_event* const* wait_list,
                                   _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueFillImage block{};
    block.image = image_;
    // OpenCL gets the command's 16-byte copy, never the caller's colour memory.
    block.fill_color = fill_color_.data();
    block.origin = origin_.data();
    block.region = region_.data();
    detail::enqueue<Traits, qv::opencl_function::clEnqueueFillImage>(
        handle, block, queue, num_events, wait_list, out_event);
}

// A null colour is OpenCL's to refuse; the command keeps zeros for it.
template <typename Traits>
void fill_image_base<Traits>::update_fill_color_pointer(const void* fill_color) {
    // With a null colour, the copy holds zeros and OpenCL decides whether to accept it.
    if (fill_color == nullptr) {
        fill_color_.fill(0);
    } else {
        // Exactly fill_color_size bytes are read from fill_color. The caller must supply at least
        // four 32-bit channels.
        std::memcpy(fill_color_.data(), fill_color, fill_color_.size());
    }
}

// The destination offset is in bytes within the buffer and is stored as given.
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
    block.src_image = source_;
    block.dst_buffer = destination_;
    block.src_origin = source_origin_.data();
    block.region = region_.data();
    // Only the origin and the region are passed by pointer; the offset goes by value.
    block.dst_offset = destination_offset_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueCopyImageToBuffer>(
        handle, block, queue, num_events, wait_list, out_event);
}

// The source offset, also in bytes, is stored after the origin and the region, following the order
// the members are declared in.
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
    block.src_buffer = source_;
    block.dst_image = destination_;
    // The buffer offset is where the copy starts reading; from there it fills the region at the
    // destination origin.
    block.src_offset = source_offset_;
    block.dst_origin = destination_origin_.data();
    block.region = region_.data();
    detail::enqueue<Traits, qv::opencl_function::clEnqueueCopyBufferToImage>(
        handle, block, queue, num_events, wait_list, out_event);
}

// mapped_ and the pitches keep their default zeros until the first call.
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
    block.image = image_;
    block.blocking_map = detail::as_cl_bool(blocking_);
    block.map_flags = flags_;
    block.origin = origin_.data();
    block.region = region_.data();
    // OpenCL writes the pitches straight into the mutable members, which is why a const call can
    // change them.
    block.image_row_pitch = &row_pitch_;
    block.image_slice_pitch = &slice_pitch_;
    // If enqueue raises an error, the next line is not reached and mapped_ keeps the address of
    // the last successful call.
    detail::enqueue<Traits, qv::opencl_function::clEnqueueMapImage>(
        handle, block, queue, num_events, wait_list, out_event);
    // The mapped address is read from the block after enqueue returns, since OpenCL hands it back
    // there.
    mapped_ = block.result;
}

}  // namespace norvel::quarn::generic
