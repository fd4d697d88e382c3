// The memory object classes of every version, written once: the polymorphic base
// memory_object and the classes with members of their own, sub_buffer, image and pipe. Each
// version namespace derives its classes from these and adds buffer and the image kinds, which
// have no members of their own. Every class of the family shares one kind (memory_object_kind):
// the same raw handle, reference counting and destructor line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/info_functions.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/memory_types.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API memory_object_kind {
    using handle_type = _qv_cl_mem;
    using info = quarn::internal::mem_object_info;
    using counting = reference_counted<
        Traits::index,
        quarn::internal::function_binding<qv::opencl_function::clRetainMemObject,
                                          &qv::argument_blocks::clRetainMemObject::memobj>,
        quarn::internal::function_binding<qv::opencl_function::clReleaseMemObject,
                                          &qv::argument_blocks::clReleaseMemObject::memobj>,
        quarn::internal::mem_object_info, cl::mem_reference_count>;
    // The same line whatever the object's class.
    static constexpr const char* destructor_text =
        "Exception caught in memory_object::~memory_object().";
};

template <typename Traits>
class NORVEL_QUARN_API memory_object : public wrapper<Traits, memory_object_kind<Traits>> {
    using base = wrapper<Traits, memory_object_kind<Traits>>;

public:
    using base::base;
    memory_object(const memory_object&) = default;
    memory_object(memory_object&&) noexcept = default;
    memory_object& operator=(const memory_object&) = default;
    memory_object& operator=(memory_object&&) noexcept = default;
    virtual ~memory_object() = default;

    // Memory objects are neither compared nor hashed.
    bool operator==(const memory_object&) const = delete;
    bool operator<(const memory_object&) const = delete;
    std::uint64_t hash() const = delete;

    // Every getter asks OpenCL anew; nothing is cached.
    mem_flags flags() const;
    std::size_t size() const;
    void* host_ptr() const;
    // A new wrapper, with a reference of its own, on this object's call handle.
    typename Traits::context get_context() const;
};

// A region of a buffer (OpenCL 1.1 on). It is a memory object, not a buffer.
template <typename Traits>
class NORVEL_QUARN_API sub_buffer : public Traits::memory_object {
    using base = typename Traits::memory_object;

public:
    using base::base;

    // Where the region starts in its parent, in bytes.
    std::size_t offset() const;
    // A new wrapper of the parent, with a reference of its own, on this object's call handle.
    typename Traits::buffer parent_buffer();
};

// The image queries, shared by every kind of image of the version.
template <typename Traits>
class NORVEL_QUARN_API image : public Traits::memory_object {
    using base = typename Traits::memory_object;

public:
    using base::base;

    image_format get_image_format() const;
    std::size_t element_size() const;
    std::size_t row_pitch() const;
    std::size_t slice_pitch() const;
    std::size_t width() const;
    std::size_t height() const;
    std::size_t depth() const;
    std::size_t array_size() const requires present_in<Traits, v1_2, v2_2>;
    std::uint32_t num_mip_levels() const requires present_in<Traits, v1_2, v2_2>;
    std::uint32_t num_samples() const requires present_in<Traits, v1_2, v2_2>;
};

// A pipe (OpenCL 2.0 on).
template <typename Traits>
class NORVEL_QUARN_API pipe : public Traits::memory_object {
    using base = typename Traits::memory_object;

public:
    using base::base;

    std::uint32_t packet_size() const;
    std::uint32_t max_packets() const;
};

}  // namespace norvel::quarn::generic
