// Member definitions of the memory and sampler factories. Included only by the compiled part of
// each version's memory_factories family, which instantiates them once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/memory_factories.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// What tells the versions apart here: images are described by a descriptor from OpenCL 1.2
// on (before, by clCreateImage2D and clCreateImage3D), samplers by a property list from 2.0 on.
template <typename Traits>
inline constexpr bool images_take_descriptors = Traits::index >= v1_2;
template <typename Traits>
inline constexpr bool samplers_take_properties = Traits::index >= v2_0;

// The layout of OpenCL's cl_image_desc; no mip levels and no samples. Every field starts at
// zero, so a descriptor names only the fields its image uses.
struct image_descriptor {
    // The first field must be the image type, because OpenCL reads this struct as a cl_image_desc
    // through a pointer cast.
    mem_object_type image_type{};
    std::size_t width{};
    std::size_t height{};
    std::size_t depth{};
    std::size_t array_size{};
    std::size_t row_pitch{};
    std::size_t slice_pitch{};
    // Both counts stay zero in every factory here.
    std::uint32_t num_mip_levels{};
    std::uint32_t num_samples{};
    // Left null except for image_1d_buffer, where it names the backing buffer.
    _qv_cl_mem* buffer{};
};
// On a 64-bit host the layout is 72 bytes: the type field with padding takes 8 bytes, the six
// size_t fields run to 56, and the two 4-byte counts end at 64, where buffer starts. Any other
// layout fails this assert instead of handing OpenCL a misread descriptor.
static_assert(sizeof(image_descriptor) == 72 && offsetof(image_descriptor, buffer) == 64);

// OpenCL's cl_buffer_region.
struct buffer_region {
    // Both fields are in bytes within the parent buffer. For example, origin 256 and size 128
    // cover bytes 256 through 383.
    std::size_t origin;
    std::size_t size;
};

// Passes the format by address with no copy. This relies on image_format having the same layout as
// OpenCL's format struct.
inline const _cl_image_format* opencl_format(const image_format& format) {
    return reinterpret_cast<const _cl_image_format*>(&format);
}

// Makes the call and adopts the reference of the object OpenCL made, on the call handle.
template <typename Result, typename Block>
Result adopt_created(const qv::call_handle& handle, std::uint64_t command, Block& block) {
    // The wrapper is only built after checked_call returns. At that point block.result holds the
    // new handle, whose reference the take_ownership tag adopts.
    quarn::internal::checked_call(handle, command, block);
    return Result(handle, block.result, typename raw::traits_of<Result>::take_ownership{});
}

// clCreateImage (OpenCL 1.2 on) with the descriptor.
template <typename Result, typename Traits>
Result create_described_image(const typename Traits::context& context, mem_flags flags,
                              const image_format& format, const image_descriptor& descriptor,
                              void* host_ptr) {
    qv::argument_blocks::clCreateImage block{};
    block.flags = flags;
    block.context = raw::get_raw_handle(context);
    block.image_format = opencl_format(format);
    // The descriptor lives in the caller's frame for the whole call. Its layout matches OpenCL's,
    // as checked by the static_assert above.
    block.image_desc = reinterpret_cast<const _cl_image_desc*>(&descriptor);
    block.host_ptr = host_ptr;
    return adopt_created<Result>(raw::get_call_handle(context),
                                 Traits::command_id(qv::opencl_function::clCreateImage), block);
}

}  // namespace detail

// Downcast to the derived context. This is valid only because memory_factories is instantiated as
// a base of Traits::context. Every factory takes the raw handle and call handle from here.
template <typename Traits>
const typename Traits::context& memory_factories<Traits>::self() const noexcept {
    return static_cast<const typename Traits::context&>(*this);
}

template <typename Traits>
typename Traits::buffer memory_factories<Traits>::create_buffer(mem_flags flags, std::size_t size,
                                                                void* host_ptr) {
    // The host pointer is forwarded unchanged. Whether OpenCL reads or keeps it depends on the
    // flags.
    qv::argument_blocks::clCreateBuffer block{};
    block.flags = flags;
    block.context = raw::get_raw_handle(self());
    block.size = size;
    block.host_ptr = host_ptr;
    return detail::adopt_created<typename Traits::buffer>(
        raw::get_call_handle(self()), Traits::command_id(qv::opencl_function::clCreateBuffer),
        block);
}

// The region struct is a local, which is fine because OpenCL reads buffer_create_info only during
// the call. The parent contributes just its raw handle; the call handle comes from the context.
template <typename Traits>
class_or_absent<detail::sub_buffer_of, Traits> memory_factories<Traits>::create_sub_buffer(
    typename Traits::buffer& parent, mem_flags flags, std::size_t origin,
    std::size_t size) requires present_in<Traits, v1_1, v2_2> {
    const detail::buffer_region region{origin, size};
    qv::argument_blocks::clCreateSubBuffer block{};
    block.flags = flags;
    block.buffer = raw::get_raw_handle(parent);
    block.buffer_create_type = cl::buffer_create_type_region;
    block.buffer_create_info = &region;
    return detail::adopt_created<typename Traits::sub_buffer>(
        raw::get_call_handle(self()), Traits::command_id(qv::opencl_function::clCreateSubBuffer),
        block);
}

template <typename Traits>
typename Traits::image_2d memory_factories<Traits>::create_image_2d(
    mem_flags flags, const image_format& format, std::size_t width, std::size_t height,
    std::size_t row_pitch, void* host_ptr) {
    // Resolved at compile time: 1.2 and later use clCreateImage with a descriptor, older versions
    // use clCreateImage2D.
    if constexpr (detail::images_take_descriptors<Traits>) {
        // Only type, width, height and row pitch are named; depth, array size, slice pitch and
        // buffer keep their zero defaults. A 640x480 image with row_pitch 0 lets OpenCL compute
        // the pitch itself.
        return detail::create_described_image<typename Traits::image_2d, Traits>(
            self(), flags, format,
            {.image_type = image_type::image_2d,
             .width = width,
             .height = height,
             .row_pitch = row_pitch},
            host_ptr);
    } else {
        // Pre-1.2 path. The same parameters are passed as separate block fields instead of a
        // descriptor.
        qv::argument_blocks::clCreateImage2D block{};
        block.context = raw::get_raw_handle(self());
        block.flags = flags;
        block.image_format = detail::opencl_format(format);
        block.image_width = width;
        block.image_height = height;
        block.image_row_pitch = row_pitch;
        block.host_ptr = host_ptr;
        return detail::adopt_created<typename Traits::image_2d>(
            raw::get_call_handle(self()), Traits::command_id(qv::opencl_function::clCreateImage2D),
            block);
    }
}

template <typename Traits>
typename Traits::image_3d memory_factories<Traits>::create_image_3d(
    mem_flags flags, const image_format& format, std::size_t width, std::size_t height,
    std::size_t depth, std::size_t row_pitch, std::size_t slice_pitch, void* host_ptr) {
    // Same split as create_image_2d. Before 1.2, clCreateImage3D is used.
    if constexpr (detail::images_take_descriptors<Traits>) {
        return detail::create_described_image<typename Traits::image_3d, Traits>(
            self(), flags, format,
            {.image_type = image_type::image_3d,
             .width = width,
             .height = height,
             .depth = depth,
             .row_pitch = row_pitch,
             .slice_pitch = slice_pitch},
            host_ptr);
    } else {
        // Pre-1.2 path with depth and slice pitch as separate fields.
        qv::argument_blocks::clCreateImage3D block{};
        block.context = raw::get_raw_handle(self());
        block.flags = flags;
        block.image_format = detail::opencl_format(format);
        block.image_width = width;
        block.image_height = height;
        block.image_depth = depth;
        block.image_row_pitch = row_pitch;
        block.image_slice_pitch = slice_pitch;
        block.host_ptr = host_ptr;
        return detail::adopt_created<typename Traits::image_3d>(
            raw::get_call_handle(self()), Traits::command_id(qv::opencl_function::clCreateImage3D),
            block);
    }
}

// A 1D image only needs width and row pitch; every other descriptor field stays zero.
template <typename Traits>
class_or_absent<detail::image_1d_of, Traits> memory_factories<Traits>::create_image_1d(
    mem_flags flags, const image_format& format, std::size_t width, std::size_t row_pitch,
    void* host_ptr) requires present_in<Traits, v1_2, v2_2> {
    return detail::create_described_image<typename Traits::image_1d, Traits>(
        self(), flags, format,
        {.image_type = image_type::image_1d, .width = width, .row_pitch = row_pitch}, host_ptr);
}

// Only the backing buffer's raw handle goes into the descriptor. The buffer wrapper is not
// retained here.
template <typename Traits>
class_or_absent<detail::image_1d_buffer_of, Traits>
memory_factories<Traits>::create_image_1d_buffer(
    mem_flags flags, const image_format& format, typename Traits::buffer& buffer, std::size_t width,
    std::size_t row_pitch, void* host_ptr) requires present_in<Traits, v1_2, v2_2> {
    return detail::create_described_image<typename Traits::image_1d_buffer, Traits>(
        self(), flags, format,
        {.image_type = image_type::image_1d_buffer,
         .width = width,
         .row_pitch = row_pitch,
         .buffer = raw::get_raw_handle(buffer)},
        host_ptr);
}

// The descriptor field order is fixed, so the swapped parameter order of this factory (slice pitch
// before row pitch) only affects callers.
template <typename Traits>
class_or_absent<detail::image_1d_array_of, Traits> memory_factories<Traits>::create_image_1d_array(
    mem_flags flags, const image_format& format, std::size_t width, std::size_t array_size,
    std::size_t slice_pitch, std::size_t row_pitch,
    void* host_ptr) requires present_in<Traits, v1_2, v2_2> {
    return detail::create_described_image<typename Traits::image_1d_array, Traits>(
        self(), flags, format,
        {.image_type = image_type::image_1d_array,
         .width = width,
         .array_size = array_size,
         .row_pitch = row_pitch,
         .slice_pitch = slice_pitch},
        host_ptr);
}

// Same as the 1D array, with a height added.
template <typename Traits>
class_or_absent<detail::image_2d_array_of, Traits> memory_factories<Traits>::create_image_2d_array(
    mem_flags flags, const image_format& format, std::size_t width, std::size_t height,
    std::size_t array_size, std::size_t slice_pitch, std::size_t row_pitch,
    void* host_ptr) requires present_in<Traits, v1_2, v2_2> {
    return detail::create_described_image<typename Traits::image_2d_array, Traits>(
        self(), flags, format,
        {.image_type = image_type::image_2d_array,
         .width = width,
         .height = height,
         .array_size = array_size,
         .row_pitch = row_pitch,
         .slice_pitch = slice_pitch},
        host_ptr);
}

// Two-call query. The first call only counts, the second fills a vector of that size. Both calls
// go through checked_call with the same command id.
template <typename Traits>
std::vector<image_format> memory_factories<Traits>::get_image_formats(
    const qv::call_handle& call_handle, _qv_cl_context* context, mem_flags flags,
    mem_object_type type) {
    constexpr std::uint64_t command =
        Traits::command_id(qv::opencl_function::clGetSupportedImageFormats);
    // The counting block sets num_entries to 0 and image_formats to null, since block{} zeroes
    // them.
    std::uint32_t count = 0;
    qv::argument_blocks::clGetSupportedImageFormats counting{};
    counting.flags = flags;
    counting.context = context;
    counting.image_type = type;
    counting.num_image_formats = &count;
    quarn::internal::checked_call(call_handle, command, counting);
    // Returning early avoids a second call with zero entries and an empty vector's data().
    if (count == 0) {
        return {};
    }
    // Only the formats OpenCL says it wrote are kept, should it write fewer the second time.
    std::vector<image_format> formats(count, image_format{0, 0});
    std::uint32_t written = 0;
    qv::argument_blocks::clGetSupportedImageFormats filling{};
    filling.flags = flags;
    filling.context = context;
    filling.image_type = type;
    filling.num_entries = count;
    // The vector is written as OpenCL's format array. As in opencl_format, this relies on the two
    // layouts matching.
    filling.image_formats = reinterpret_cast<_cl_image_format*>(formats.data());
    filling.num_image_formats = &written;
    quarn::internal::checked_call(call_handle, command, filling);
    // If count is 5 and OpenCL reports 4, the vector shrinks to 4. If it reports 7, only the 5
    // allocated slots are kept.
    formats.resize(std::min(count, written));
    return formats;
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::supported_formats(mem_flags flags,
                                                                      mem_object_type type) const {
    // Every supported_formats query below comes through here with this context's handles. They
    // differ only in the image type passed.
    return get_image_formats(raw::get_call_handle(self()), raw::get_raw_handle(self()), flags,
                             type);
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::image_2d_supported_formats(mem_flags flags) {
    return supported_formats(flags, image_type::image_2d);
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::image_3d_supported_formats(mem_flags flags) {
    return supported_formats(flags, image_type::image_3d);
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::image_1d_supported_formats(
    mem_flags flags) requires present_in<Traits, v1_2, v2_2> {
    return supported_formats(flags, image_type::image_1d);
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::image_1d_buffer_supported_formats(
    mem_flags flags) requires present_in<Traits, v1_2, v2_2> {
    return supported_formats(flags, image_type::image_1d_buffer);
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::image_1d_array_supported_formats(
    mem_flags flags) requires present_in<Traits, v1_2, v2_2> {
    return supported_formats(flags, image_type::image_1d_array);
}

template <typename Traits>
std::vector<image_format> memory_factories<Traits>::image_2d_array_supported_formats(
    mem_flags flags) requires present_in<Traits, v1_2, v2_2> {
    return supported_formats(flags, image_type::image_2d_array);
}

// Resolved at compile time: 2.0 and later pass a property list to clCreateSamplerWithProperties,
// older versions pass the three settings as separate fields.
template <typename Traits>
typename Traits::sampler memory_factories<Traits>::create_sampler(
    bool normalized_coords, sampler_addressing_mode addressing_mode,
    sampler_filter_mode filter_mode) {
    const qv::call_handle& handle = raw::get_call_handle(self());
    if constexpr (detail::samplers_take_properties<Traits>) {
        // Three key-value pairs followed by a terminating 0, so seven entries. The bool becomes 1
        // or 0, and the enums widen to 64 bits.
        const std::array<std::uint64_t, 7> properties{cl::sampler_normalized_coords,
                                                      normalized_coords ? 1U : 0U,
                                                      cl::sampler_addressing_mode,
                                                      static_cast<std::uint64_t>(addressing_mode),
                                                      cl::sampler_filter_mode,
                                                      static_cast<std::uint64_t>(filter_mode),
                                                      0};
        qv::argument_blocks::clCreateSamplerWithProperties block{};
        block.context = raw::get_raw_handle(self());
        // The array lives on this frame until adopt_created returns, which covers the whole call.
        block.sampler_properties = properties.data();
        return detail::adopt_created<typename Traits::sampler>(
            handle, Traits::command_id(qv::opencl_function::clCreateSamplerWithProperties), block);
    } else {
        // Pre-2.0 path. The enums are narrowed to 32-bit fields, and the bool is sent as 1 or 0 as
        // in the property list.
        qv::argument_blocks::clCreateSampler block{};
        block.context = raw::get_raw_handle(self());
        block.normalized_coords = normalized_coords ? 1U : 0U;
        block.addressing_mode = static_cast<std::uint32_t>(addressing_mode);
        block.filter_mode = static_cast<std::uint32_t>(filter_mode);
        return detail::adopt_created<typename Traits::sampler>(
            handle, Traits::command_id(qv::opencl_function::clCreateSampler), block);
    }
}

// Only versions 2.0 to 2.2 have this. The packet size and count go to clCreatePipe unchanged, with
// a null property list.
template <typename Traits>
class_or_absent<detail::pipe_of, Traits> memory_factories<Traits>::create_pipe(
    mem_flags flags, unsigned int packet_size,
    unsigned int max_packets) requires present_in<Traits, v2_0, v2_2> {
    qv::argument_blocks::clCreatePipe block{};
    block.flags = flags;
    block.context = raw::get_raw_handle(self());
    block.pipe_packet_size = packet_size;
    block.pipe_max_packets = max_packets;
    block.properties = nullptr;
    return detail::adopt_created<typename Traits::pipe>(
        raw::get_call_handle(self()), Traits::command_id(qv::opencl_function::clCreatePipe), block);
}

}  // namespace norvel::quarn::generic
