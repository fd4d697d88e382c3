// The buffer commands of every version, written once: read, write, copy, map, unmap, the
// rectangle forms (OpenCL 1.1 on), fill and migrate (1.2 on). Each keeps the raw handles of
// its memory objects without a reference, so those wrappers must outlive its last call; every
// other value it needs it owns. Offsets, sizes, origins, regions and pitches reach OpenCL as
// given, in bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/export.h"
#include "opencl/generic/command.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

// OpenCL's map flags (cl_map_flags) and migration flags (cl_mem_migration_flags), passed to
// OpenCL unchanged.
using map_flags = std::uint64_t;
using migration_flags = std::uint64_t;

namespace map_flag {
inline constexpr map_flags read = cl::map_read;
inline constexpr map_flags write = cl::map_write;
inline constexpr map_flags write_invalidate_region =
    cl::map_write_invalidate_region;  // OpenCL 1.2 on
}  // namespace map_flag

namespace migration_flag {
inline constexpr migration_flags host = cl::migrate_mem_object_host;
inline constexpr migration_flags content_undefined = cl::migrate_mem_object_content_undefined;
}  // namespace migration_flag

// A point or an extent of a rectangle command: bytes in a row, rows, slices.
using rect_triple = std::array<unsigned long, 3ul>;

template <typename Traits>
class NORVEL_QUARN_API read_buffer : public command<Traits> {
public:
    read_buffer(const typename Traits::buffer& source, bool blocking, unsigned long offset,
                unsigned long size, void* destination);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* buffer_;
    void* host_pointer_;
    unsigned long offset_;
    unsigned long size_;
    bool blocking_;
};

template <typename Traits>
class NORVEL_QUARN_API write_buffer : public command<Traits> {
public:
    write_buffer(typename Traits::buffer& destination, bool blocking, unsigned long offset,
                 unsigned long size, const void* source);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* buffer_;
    const void* host_pointer_;
    unsigned long offset_;
    unsigned long size_;
    bool blocking_;
};

template <typename Traits>
class NORVEL_QUARN_API copy_buffer : public command<Traits> {
public:
    copy_buffer(const typename Traits::buffer& source, typename Traits::buffer& destination,
                unsigned long source_offset, unsigned long destination_offset, unsigned long size);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* source_;
    _qv_cl_mem* destination_;
    unsigned long source_offset_;
    unsigned long destination_offset_;
    unsigned long size_;
};

// The mapped address is kept by the command itself, so a copy never writes through a pointer
// to a variable that may be gone; read it with mapped_pointer() after the call.
template <typename Traits>
class NORVEL_QUARN_API map_buffer : public command<Traits> {
public:
    map_buffer(typename Traits::buffer& buffer, bool blocking, map_flags flags,
               unsigned long offset, unsigned long size);
    // Stores the mapped address only when both checks passed.
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;
    // The address of the last successful call; null before the first.
    void* mapped_pointer() const noexcept { return mapped_; }

private:
    map_flags flags_;
    _qv_cl_mem* buffer_;
    mutable void* mapped_ = nullptr;
    unsigned long offset_;
    unsigned long size_;
    bool blocking_;
};

template <typename Traits>
class NORVEL_QUARN_API unmap_mem_object : public command<Traits> {
public:
    unmap_mem_object(const typename Traits::memory_object& memory, void* mapped_pointer);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* memory_;
    void* mapped_pointer_;
};

namespace detail {

// What reading and writing a rectangle of a buffer both keep: the host pointer is void* for a
// read and const void* for a write.
template <typename HostPointer>
struct rect_transfer {
    _qv_cl_mem* buffer;
    HostPointer host_pointer;
    rect_triple buffer_origin;
    rect_triple host_origin;
    rect_triple region;
    unsigned long buffer_row_pitch;
    unsigned long buffer_slice_pitch;
    unsigned long host_row_pitch;
    unsigned long host_slice_pitch;
    bool blocking;
};

}  // namespace detail

template <typename Traits>
class NORVEL_QUARN_API read_buffer_rect : public command<Traits> {
    static_assert(Traits::index >= v1_1, "rectangle commands come with OpenCL 1.1");

public:
    read_buffer_rect(const typename Traits::buffer& source, bool blocking,
                     const rect_triple& buffer_origin, const rect_triple& host_origin,
                     const rect_triple& region, unsigned long buffer_row_pitch,
                     unsigned long buffer_slice_pitch, unsigned long host_row_pitch,
                     unsigned long host_slice_pitch, void* destination);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    detail::rect_transfer<void*> transfer_;
};

template <typename Traits>
class NORVEL_QUARN_API write_buffer_rect : public command<Traits> {
    static_assert(Traits::index >= v1_1, "rectangle commands come with OpenCL 1.1");

public:
    write_buffer_rect(typename Traits::buffer& destination, bool blocking,
                      const rect_triple& buffer_origin, const rect_triple& host_origin,
                      const rect_triple& region, unsigned long buffer_row_pitch,
                      unsigned long buffer_slice_pitch, unsigned long host_row_pitch,
                      unsigned long host_slice_pitch, const void* source);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    detail::rect_transfer<const void*> transfer_;
};

template <typename Traits>
class NORVEL_QUARN_API copy_buffer_rect : public command<Traits> {
    static_assert(Traits::index >= v1_1, "rectangle commands come with OpenCL 1.1");

public:
    copy_buffer_rect(const typename Traits::buffer& source, typename Traits::buffer& destination,
                     const rect_triple& source_origin, const rect_triple& destination_origin,
                     const rect_triple& region, unsigned long source_row_pitch,
                     unsigned long source_slice_pitch, unsigned long destination_row_pitch,
                     unsigned long destination_slice_pitch);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* source_;
    _qv_cl_mem* destination_;
    rect_triple source_origin_;
    rect_triple destination_origin_;
    rect_triple region_;
    unsigned long source_row_pitch_;
    unsigned long source_slice_pitch_;
    unsigned long destination_row_pitch_;
    unsigned long destination_slice_pitch_;
};

// Both fills repeat a pattern count times from a byte offset. The byte size, pattern size
// times count, must fit an unsigned long: a product that would wrap is refused with
// invalid_value when the command is made.
//
// fill_buffer_base copies the pattern it is given, so neither the command nor its copies read
// the caller's memory later; update_pattern_pointer copies a new pattern of the same size.
template <typename Traits>
class NORVEL_QUARN_API fill_buffer_base : public command<Traits> {
    static_assert(Traits::index >= v1_2, "fills and migrations come with OpenCL 1.2");

public:
    fill_buffer_base(typename Traits::buffer& buffer, const void* pattern,
                     unsigned long pattern_size, unsigned long offset, unsigned long count);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;
    void update_pattern_pointer(const void* pattern);

private:
    _qv_cl_mem* buffer_;
    std::vector<unsigned char> pattern_;
    unsigned long offset_;
    unsigned long size_;
};

template <typename Traits>
class NORVEL_QUARN_API fill_buffer_bytes : public command<Traits> {
    static_assert(Traits::index >= v1_2, "fills and migrations come with OpenCL 1.2");

public:
    fill_buffer_bytes(typename Traits::buffer& buffer, const std::vector<unsigned char>& pattern,
                      unsigned long offset, unsigned long count);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_mem* buffer_;
    std::vector<unsigned char> pattern_;
    unsigned long offset_;
    unsigned long size_;
};

template <typename Traits>
class NORVEL_QUARN_API migrate_mem_objects : public command<Traits> {
    static_assert(Traits::index >= v1_2, "fills and migrations come with OpenCL 1.2");

public:
    migrate_mem_objects(const std::vector<_qv_cl_mem*>& memory_objects, migration_flags flags);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    std::vector<_qv_cl_mem*> memory_objects_;
    migration_flags flags_;
};

}  // namespace norvel::quarn::generic
