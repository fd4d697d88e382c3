// The kernel class of every version, written once: arguments, new kernels from a kernel, and
// the kernel, work-group, argument and sub-group queries. Each version namespace derives its
// own `kernel` from kernel<its traits>; members that only some versions have carry a
// requires-clause on the traits' version index. The getters come from kernel_getters.def.
//
// A kernel keeps no argument state: arguments live on the OpenCL kernel. So a copy (2.1 on)
// is a new OpenCL kernel that starts with the source's arguments, whether made by copy
// construction or by copy assignment, and setting an argument on one never changes the other.
// Up to 2.0 kernels can only be moved.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/info_functions.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

template <typename Traits>
struct NORVEL_QUARN_API kernel_kind {
    using handle_type = _qv_cl_kernel;
    using info = quarn::internal::kernel_info;
    using counting = reference_counted<
        Traits::index,
        quarn::internal::function_binding<qv::opencl_function::clRetainKernel,
                                          &qv::argument_blocks::clRetainKernel::kernel>,
        quarn::internal::function_binding<qv::opencl_function::clReleaseKernel,
                                          &qv::argument_blocks::clReleaseKernel::kernel>,
        quarn::internal::kernel_info, cl::kernel_reference_count>;
    static constexpr const char* destructor_text = "Exception caught in kernel::~kernel().";
};

// The size in bytes of a __local buffer given to a kernel argument; a type of its own in each
// version.
template <int Index>
struct local_memory {
    std::uint64_t size;
};

// The objects a kernel takes as arguments by their handle: memory objects, samplers and
// on-device queues of the kernel's own version.
template <typename Object, typename Traits>
concept handle_argument = std::derived_from<Object, typename Traits::memory_object> ||
    std::derived_from<Object, typename Traits::sampler> ||
    std::derived_from<Object, typename Traits::device_command_queue>;

template <typename Traits>
class NORVEL_QUARN_API kernel : public wrapper<Traits, kernel_kind<Traits>> {
    using base = wrapper<Traits, kernel_kind<Traits>>;

public:
    using device = typename Traits::device;

    // Adopts the reference of a kernel fresh from OpenCL; the only way to wrap a handle.
    kernel(const qv::call_handle& call_handle, _qv_cl_kernel* raw,
           typename Traits::take_ownership tag);
    kernel(kernel&& other) noexcept = default;
    kernel& operator=(kernel&& other) noexcept = default;
    // A new OpenCL kernel with the other's arguments (see copy()).
    kernel(const kernel& other) requires present_in<Traits, v2_1, v2_2>;
    // Gives this kernel back and takes a new OpenCL kernel with the other's arguments; should
    // the copy fail, this kernel is unchanged.
    kernel& operator=(const kernel& other) requires present_in<Traits, v2_1, v2_2>;
    ~kernel() = default;

    // Kernels are not compared.
    bool operator==(const kernel&) const = delete;
    bool operator<(const kernel&) const = delete;
    std::uint64_t hash() const = delete;

    // Arguments. Handles reach OpenCL as the address of a copy of the handle, not retained:
    // the object must outlive the launches that use it.
    void set_argument(std::uint32_t index, std::nullptr_t);
    void set_argument(std::uint32_t index, const local_memory<Traits::index>& memory);
    template <typename Object>
    requires handle_argument<Object, Traits>
    void set_argument(std::uint32_t index, Object& object) {
        set_handle_argument(index, raw::get_raw_handle(object));
    }
    void set_argument_raw(std::uint32_t index, std::uint64_t size, const void* value);

    // Shared virtual memory (2.0 on): a pointer argument, the pointers the kernel reaches
    // without an argument, and whether it may reach all of the host's memory.
    void set_svm_argument(std::uint32_t index,
                          const void* pointer) requires present_in<Traits, v2_0, v2_2>;
    void set_svm_pointers(const std::vector<void*>& pointers) requires
        present_in<Traits, v2_0, v2_2>;
    void set_fine_grain_system_flag(bool enabled) requires present_in<Traits, v2_0, v2_2>;

    // A fresh kernel of the same function from the same program, with no arguments set.
    typename Traits::kernel clone() const;
    // A new OpenCL kernel that starts with this one's arguments and execution information.
    typename Traits::kernel copy() const requires present_in<Traits, v2_1, v2_2>;

    // The kernel's context and program, each holding a reference of its own.
    typename Traits::context get_context() const;
    typename Traits::program get_program() const;

    // Every getter asks OpenCL anew; nothing is cached.
#define NORVEL_KERNEL_GETTER(getter, query_name, query, shape, first, last) \
    shape_result<shapes::shape, Traits> getter() const requires present_in<Traits, first, last>;
#define NORVEL_KERNEL_WORK_GROUP_GETTER(getter, query_name, query, shape, first, last) \
    shape_result<shapes::shape, Traits> getter(const device& on)                       \
        const requires present_in<Traits, first, last>;
#define NORVEL_KERNEL_ARGUMENT_GETTER(getter, query_name, query, shape, first, last) \
    shape_result<shapes::shape, Traits> getter(std::uint32_t index)                  \
        const requires present_in<Traits, first, last>;
#include "opencl/generic/kernel_getters.def"

    // Sub-groups (2.1 on), for a launch with the given local sizes of one, two or three
    // dimensions.
    std::uint64_t get_max_sub_group_size_for_nd_range(
        const device& on,
        const std::array<std::uint64_t, 1>& local) const requires present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_max_sub_group_size_for_nd_range(
        const device& on,
        const std::array<std::uint64_t, 2>& local) const requires present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_max_sub_group_size_for_nd_range(
        const device& on,
        const std::array<std::uint64_t, 3>& local) const requires present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_sub_group_count_for_nd_range(
        const device& on,
        const std::array<std::uint64_t, 1>& local) const requires present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_sub_group_count_for_nd_range(
        const device& on,
        const std::array<std::uint64_t, 2>& local) const requires present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_sub_group_count_for_nd_range(
        const device& on,
        const std::array<std::uint64_t, 3>& local) const requires present_in<Traits, v2_1, v2_2>;
    // The local size of a one-dimensional launch that makes that many sub-groups.
    std::uint64_t get_local_size_for_sub_group_count(const device& on,
                                                     std::uint64_t sub_group_count) const requires
        present_in<Traits, v2_1, v2_2>;
    std::uint64_t get_max_num_sub_groups(const device& on) const requires
        present_in<Traits, v2_1, v2_2>;
    std::uint64_t compile_num_sub_groups(const device& on) const requires
        present_in<Traits, v2_1, v2_2>;

private:
    void set_handle_argument(std::uint32_t index, void* handle);
    std::uint64_t sub_group_query(const device& on, std::uint32_t query, std::size_t input_size,
                                  const void* input) const requires present_in<Traits, v2_1, v2_2>;
};

}  // namespace norvel::quarn::generic
