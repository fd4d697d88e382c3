// Member definitions of the buffer commands. Included only through definitions.h by the source
// file of each version namespace, which instantiates the commands it has once.
#pragma once

#include <cstring>
#include <vector>

#include "common/errors.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/buffer_commands.h"
#include "opencl/generic/enqueue_call.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// Every command keeps only the bare handle taken here when it is built, not the wrapper, so call
// can fill its argument block from plain members.
template <typename Memory>
_qv_cl_mem* memory_handle(const Memory& memory) {
    return raw::get_raw_handle(memory);
}

// The byte size of a fill; a product that does not fit is refused rather than wrapped.
inline unsigned long fill_size(unsigned long pattern_size, unsigned long count) {
    // Example where unsigned long is 64 bits: a 16-byte pattern with a count of 2^60 gives 2^64,
    // which the builtin reports as overflow, so invalid_value is thrown instead of filling a
    // wrapped size of 0. A pattern size of 0 gives a size of 0 without overflow.
    unsigned long size = 0;
    if (__builtin_mul_overflow(pattern_size, count, &size)) {
        throw common::invalid_value();
    }
    return size;
}

// OpenCL's cl_bool is a 32-bit integer with CL_TRUE as 1 and CL_FALSE as 0, so the bool is widened
// to exactly those two values.
inline std::uint32_t as_cl_bool(bool value) {
    return value ? 1u : 0u;
}

}  // namespace detail

// Only the destination pointer is kept. For a non-blocking read, OpenCL fills that host memory
// later, so it must stay valid until the command's event completes.
template <typename Traits>
read_buffer<Traits>::read_buffer(const typename Traits::buffer& source, bool blocking,
                                 unsigned long offset, unsigned long size, void* destination)
    : buffer_(detail::memory_handle(source)),
      host_pointer_(destination),
      offset_(offset),
      size_(size),
      blocking_(blocking) {}

// Each call builds a fresh, value-initialized block from the stored members, so a field not set
// here starts at zero and calling again enqueues the same read again.
template <typename Traits>
void read_buffer<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                               unsigned int num_events, _qv_cl_event* const* wait_list,
                               _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueReadBuffer block{};
    block.buffer = buffer_;
    block.blocking_read = detail::as_cl_bool(blocking_);
    block.offset = offset_;
    block.size = size_;
    block.ptr = host_pointer_;
    // The queue, wait list and event place are not in the block yet; the common enqueue path
    // receives them with the block.
    detail::enqueue<Traits, qv::opencl_function::clEnqueueReadBuffer>(
        handle, block, queue, num_events, wait_list, out_event);
}

// For a non-blocking write, OpenCL may read the source memory after call returns, so the caller
// must leave it unchanged until the command's event completes.
template <typename Traits>
write_buffer<Traits>::write_buffer(typename Traits::buffer& destination, bool blocking,
                                   unsigned long offset, unsigned long size, const void* source)
    : buffer_(detail::memory_handle(destination)),
      host_pointer_(source),
      offset_(offset),
      size_(size),
      blocking_(blocking) {}

template <typename Traits>
void write_buffer<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                unsigned int num_events, _qv_cl_event* const* wait_list,
                                _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueWriteBuffer block{};
    block.buffer = buffer_;
    block.blocking_write = detail::as_cl_bool(blocking_);
    block.offset = offset_;
    block.size = size_;
    block.ptr = host_pointer_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueWriteBuffer>(
        handle, block, queue, num_events, wait_list, out_event);
}

// A copy has no blocking flag, because clEnqueueCopyBuffer only enqueues. Source and destination
// may be the same buffer, but OpenCL refuses regions of one buffer that overlap.
template <typename Traits>
copy_buffer<Traits>::copy_buffer(const typename Traits::buffer& source,
                                 typename Traits::buffer& destination, unsigned long source_offset,
                                 unsigned long destination_offset, unsigned long size)
    : source_(detail::memory_handle(source)),
      destination_(detail::memory_handle(destination)),
      source_offset_(source_offset),
      destination_offset_(destination_offset),
      size_(size) {}

template <typename Traits>
void copy_buffer<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                               unsigned int num_events, _qv_cl_event* const* wait_list,
                               _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueCopyBuffer block{};
    block.src_buffer = source_;
    block.dst_buffer = destination_;
    block.src_offset = source_offset_;
    block.dst_offset = destination_offset_;
    block.size = size_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueCopyBuffer>(
        handle, block, queue, num_events, wait_list, out_event);
}

// The mapped pointer is not known at construction; it appears only once call has run.
template <typename Traits>
map_buffer<Traits>::map_buffer(typename Traits::buffer& buffer, bool blocking, map_flags flags,
                               unsigned long offset, unsigned long size)
    : flags_(flags),
      buffer_(detail::memory_handle(buffer)),
      offset_(offset),
      size_(size),
      blocking_(blocking) {}

// Map flags are passed through as given. With blocking false, the returned pointer exists at once,
// but its contents are valid only once the command's event completes.
template <typename Traits>
void map_buffer<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                              unsigned int num_events, _qv_cl_event* const* wait_list,
                              _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueMapBuffer block{};
    block.buffer = buffer_;
    block.blocking_map = detail::as_cl_bool(blocking_);
    block.map_flags = flags_;
    block.offset = offset_;
    block.size = size_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueMapBuffer>(
        handle, block, queue, num_events, wait_list, out_event);
    // Each call overwrites mapped_, so after two calls only the second mapping's pointer is held
    // here. If enqueue throws, this line is not reached and mapped_ keeps its earlier value.
    mapped_ = block.result;
}

// The pointer must be one that a map of this same memory object returned; OpenCL matches the unmap
// to that mapping by the pointer.
template <typename Traits>
unmap_mem_object<Traits>::unmap_mem_object(const typename Traits::memory_object& memory,
                                           void* mapped_pointer)
    : memory_(detail::memory_handle(memory)), mapped_pointer_(mapped_pointer) {}

template <typename Traits>
void unmap_mem_object<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                    unsigned int num_events, _qv_cl_event* const* wait_list,
                                    _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueUnmapMemObject block{};
    block.memobj = memory_;
    block.mapped_ptr = mapped_pointer_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueUnmapMemObject>(
        handle, block, queue, num_events, wait_list, out_event);
}

namespace detail {

// Reading and writing a rectangle name the same fields; only the blocking flag's name differs.
template <typename Traits, qv::opencl_function Function, typename Block, typename HostPointer>
void enqueue_rect_transfer(const qv::call_handle& handle, Block& block,
                           const rect_transfer<HostPointer>& transfer, _qv_cl_command_queue* queue,
                           unsigned int num_events, _qv_cl_event* const* wait_list,
                           _qv_cl_event** out_event) {
    // The origin and region fields point into the arrays held in transfer, not into copies. The
    // command therefore has to stay alive for the whole enqueue call.
    block.buffer = transfer.buffer;
    block.buffer_offset = transfer.buffer_origin.data();
    block.host_offset = transfer.host_origin.data();
    block.region = transfer.region.data();
    // A pitch of 0 lets OpenCL derive it. For a region of {16, 4, 1}, the row pitch becomes 16
    // bytes and the slice pitch 4 × 16 = 64 bytes. The first region value counts bytes, the other
    // two count rows and slices.
    block.buffer_row_pitch = transfer.buffer_row_pitch;
    block.buffer_slice_pitch = transfer.buffer_slice_pitch;
    block.host_row_pitch = transfer.host_row_pitch;
    block.host_slice_pitch = transfer.host_slice_pitch;
    block.ptr = transfer.host_pointer;
    enqueue<Traits, Function>(handle, block, queue, num_events, wait_list, out_event);
}

}  // namespace detail

// The buffer handle, host pointer, the three origin/region triples, the four pitches and the
// blocking flag are all bundled into transfer_, which the shared rectangle helper reads from.
template <typename Traits>
read_buffer_rect<Traits>::read_buffer_rect(
    const typename Traits::buffer& source, bool blocking, const rect_triple& buffer_origin,
    const rect_triple& host_origin, const rect_triple& region, unsigned long buffer_row_pitch,
    unsigned long buffer_slice_pitch, unsigned long host_row_pitch, unsigned long host_slice_pitch,
    void* destination)
    : transfer_(detail::memory_handle(source), destination, buffer_origin, host_origin, region,
                buffer_row_pitch, buffer_slice_pitch, host_row_pitch, host_slice_pitch, blocking) {}

// The blocking flag is set first under the read block's own field name. The shared helper then
// fills every field that the read and write blocks name alike.
template <typename Traits>
void read_buffer_rect<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                    unsigned int num_events, _qv_cl_event* const* wait_list,
                                    _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueReadBufferRect block{};
    block.blocking_read = detail::as_cl_bool(transfer_.blocking);
    detail::enqueue_rect_transfer<Traits, qv::opencl_function::clEnqueueReadBufferRect>(
        handle, block, transfer_, queue, num_events, wait_list, out_event);
}

template <typename Traits>
write_buffer_rect<Traits>::write_buffer_rect(
    typename Traits::buffer& destination, bool blocking, const rect_triple& buffer_origin,
    const rect_triple& host_origin, const rect_triple& region, unsigned long buffer_row_pitch,
    unsigned long buffer_slice_pitch, unsigned long host_row_pitch, unsigned long host_slice_pitch,
    const void* source)
    : transfer_(detail::memory_handle(destination), source, buffer_origin, host_origin, region,
                buffer_row_pitch, buffer_slice_pitch, host_row_pitch, host_slice_pitch, blocking) {}

// This mirrors the read: only blocking_write differs before the shared helper runs.
template <typename Traits>
void write_buffer_rect<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                     unsigned int num_events, _qv_cl_event* const* wait_list,
                                     _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueWriteBufferRect block{};
    block.blocking_write = detail::as_cl_bool(transfer_.blocking);
    detail::enqueue_rect_transfer<Traits, qv::opencl_function::clEnqueueWriteBufferRect>(
        handle, block, transfer_, queue, num_events, wait_list, out_event);
}

template <typename Traits>
copy_buffer_rect<Traits>::copy_buffer_rect(
    const typename Traits::buffer& source, typename Traits::buffer& destination,
    const rect_triple& source_origin, const rect_triple& destination_origin,
    const rect_triple& region, unsigned long source_row_pitch, unsigned long source_slice_pitch,
    unsigned long destination_row_pitch, unsigned long destination_slice_pitch)
    : source_(detail::memory_handle(source)),
      destination_(detail::memory_handle(destination)),
      source_origin_(source_origin),
      destination_origin_(destination_origin),
      region_(region),
      source_row_pitch_(source_row_pitch),
      source_slice_pitch_(source_slice_pitch),
      destination_row_pitch_(destination_row_pitch),
      destination_slice_pitch_(destination_slice_pitch) {}

// A rectangle copy has no host side and no blocking flag. Source and destination each carry their
// own origin and pitches, and a 0 pitch is derived by OpenCL in the same way as for transfers.
template <typename Traits>
void copy_buffer_rect<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                    unsigned int num_events, _qv_cl_event* const* wait_list,
                                    _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueCopyBufferRect block{};
    block.src_buffer = source_;
    block.dst_buffer = destination_;
    block.src_origin = source_origin_.data();
    block.dst_origin = destination_origin_.data();
    block.region = region_.data();
    block.src_row_pitch = source_row_pitch_;
    block.src_slice_pitch = source_slice_pitch_;
    block.dst_row_pitch = destination_row_pitch_;
    block.dst_slice_pitch = destination_slice_pitch_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueCopyBufferRect>(
        handle, block, queue, num_events, wait_list, out_event);
}

namespace detail {

// The one fill call of both fill commands; an empty pattern goes to OpenCL as null.
template <typename Traits>
void enqueue_fill(const qv::call_handle& handle, _qv_cl_command_queue* queue, _qv_cl_mem* buffer,
                  const std::vector<unsigned char>& pattern, unsigned long offset,
                  unsigned long size, unsigned int num_events, _qv_cl_event* const* wait_list,
                  _qv_cl_event** out_event) {
    // OpenCL requires size to be a multiple of pattern_size. Both fill commands build size as
    // pattern_size × count, so this holds for any count. The offset must also be a multiple of the
    // pattern size.
    qv::argument_blocks::clEnqueueFillBuffer block{};
    block.buffer = buffer;
    // An empty vector's data() may or may not be null. Choosing nullptr explicitly makes an empty
    // pattern reach OpenCL as null with size 0, and OpenCL then reports an invalid value itself.
    block.pattern = pattern.empty() ? nullptr : pattern.data();
    block.pattern_size = pattern.size();
    block.offset = offset;
    block.size = size;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueFillBuffer>(
        handle, block, queue, num_events, wait_list, out_event);
}

// The pattern bytes are copied into the command, so the caller's memory need not outlive it. With
// a size of 0 the pointer is never read, so it may be null.
inline std::vector<unsigned char> pattern_bytes(const void* pattern, unsigned long size) {
    const auto* bytes = static_cast<const unsigned char*>(pattern);
    return size == 0 ? std::vector<unsigned char>{}
                     : std::vector<unsigned char>(bytes, bytes + size);
}

}  // namespace detail

// Example: a 4-byte pattern with a count of 256 stores those 4 bytes and a fill size of 1024
// bytes, starting at offset. If fill_size throws, the command is never built.
template <typename Traits>
fill_buffer_base<Traits>::fill_buffer_base(typename Traits::buffer& buffer, const void* pattern,
                                           unsigned long pattern_size, unsigned long offset,
                                           unsigned long count)
    : buffer_(detail::memory_handle(buffer)),
      pattern_(detail::pattern_bytes(pattern, pattern_size)),
      offset_(offset),
      size_(detail::fill_size(pattern_size, count)) {}

template <typename Traits>
void fill_buffer_base<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                    unsigned int num_events, _qv_cl_event* const* wait_list,
                                    _qv_cl_event** out_event) const {
    detail::enqueue_fill<Traits>(handle, queue, buffer_, pattern_, offset_, size_, num_events,
                                 wait_list, out_event);
}

// This copies new bytes over the stored pattern without changing its length, so size_ stays a
// valid multiple. The source must hold at least pattern_.size() bytes, and the next call fills
// with the new bytes. With an empty pattern nothing is read.
template <typename Traits>
void fill_buffer_base<Traits>::update_pattern_pointer(const void* pattern) {
    if (!pattern_.empty()) {
        std::memcpy(pattern_.data(), pattern, pattern_.size());
    }
}

// The pattern vector is copied into the command, and its length serves as the pattern size in the
// overflow-checked product with count.
template <typename Traits>
fill_buffer_bytes<Traits>::fill_buffer_bytes(typename Traits::buffer& buffer,
                                             const std::vector<unsigned char>& pattern,
                                             unsigned long offset, unsigned long count)
    : buffer_(detail::memory_handle(buffer)),
      pattern_(pattern),
      offset_(offset),
      size_(detail::fill_size(pattern.size(), count)) {}

template <typename Traits>
void fill_buffer_bytes<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                     unsigned int num_events, _qv_cl_event* const* wait_list,
                                     _qv_cl_event** out_event) const {
    detail::enqueue_fill<Traits>(handle, queue, buffer_, pattern_, offset_, size_, num_events,
                                 wait_list, out_event);
}

// The handles are copied as plain pointers, so each memory object must still exist whenever call
// runs.
template <typename Traits>
migrate_mem_objects<Traits>::migrate_mem_objects(const std::vector<_qv_cl_mem*>& memory_objects,
                                                 migration_flags flags)
    : memory_objects_(memory_objects), flags_(flags) {}

template <typename Traits>
void migrate_mem_objects<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                       unsigned int num_events, _qv_cl_event* const* wait_list,
                                       _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueMigrateMemObjects block{};
    block.num_mem_objects = static_cast<std::uint32_t>(memory_objects_.size());
    // An empty list goes out as null with a count of 0, which OpenCL rejects as an invalid value.
    block.mem_objects = memory_objects_.empty() ? nullptr : memory_objects_.data();
    block.flags = flags_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueMigrateMemObjects>(
        handle, block, queue, num_events, wait_list, out_event);
}

}  // namespace norvel::quarn::generic
