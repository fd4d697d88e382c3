// Member definitions of the kernel class. Included only through definitions.h by the source
// file of each version namespace, which instantiates the class once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/kernel.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/program.h"

namespace norvel::quarn::generic {

// Hands the call handle, raw kernel and tag to the base unchanged. No OpenCL call is made here.
template <typename Traits>
kernel<Traits>::kernel(const qv::call_handle& call_handle, _qv_cl_kernel* raw,
                       typename Traits::take_ownership tag)
    : base(call_handle, raw, tag) {}

// Only OpenCL 2.1 and 2.2 have this. The handle comes from other.copy(), which issues
// clCloneKernel, so the two wrappers end up with distinct OpenCL kernel objects rather than one
// shared handle.
template <typename Traits>
kernel<Traits>::kernel(const kernel& other) requires present_in<Traits, v2_1, v2_2>
    : base(other.copy()) {}

// Assignment also goes through copy(), so each assignment from another kernel costs one
// clCloneKernel call.
template <typename Traits>
kernel<Traits>& kernel<Traits>::operator=(const kernel& other) requires
    present_in<Traits, v2_1, v2_2> {
    if (this != &other) {
        // The self-check above keeps a self-assignment from cloning the kernel onto itself. This
        // line only runs for a distinct source.
        base::operator=(other.copy());
    }
    return *this;
}

// Common path for every argument setter. It fills a clSetKernelArg block with this kernel's raw
// handle and routes it through checked_call, using the command id of this version's Traits. OpenCL
// reads size bytes from value during the call. A null value with a nonzero size is how the
// null-pointer and local-memory overloads below are expressed.
template <typename Traits>
void kernel<Traits>::set_argument_raw(std::uint32_t index, std::uint64_t size, const void* value) {
    qv::argument_blocks::clSetKernelArg block{};
    block.kernel = raw::get_raw_handle(*this);
    block.arg_index = index;
    block.arg_size = size;
    block.arg_value = value;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clSetKernelArg), block);
}

// A null pointer argument is a null handle of handle size.
template <typename Traits>
void kernel<Traits>::set_argument(std::uint32_t index, std::nullptr_t) {
    // The size is a pointer's size, 8 bytes on a 64-bit host, with no value to copy.
    set_argument_raw(index, sizeof(void*), nullptr);
}

template <typename Traits>
void kernel<Traits>::set_argument(std::uint32_t index, const local_memory<Traits::index>& memory) {
    // OpenCL takes a null value with a byte count as a request for that much local memory per
    // work-group. For example, memory.size of 1024 reserves 1 KiB and passes no data.
    set_argument_raw(index, memory.size, nullptr);
}

template <typename Traits>
void kernel<Traits>::set_handle_argument(std::uint32_t index, void* handle) {
    // The address of the by-value parameter is passed. OpenCL copies the argument value during
    // clSetKernelArg, so the parameter only has to live until this call returns.
    set_argument_raw(index, sizeof(handle), &handle);
}

// The SVM pointer is itself the argument, so this block has no size field and the pointer is not
// dereferenced here. Only versions 2.0 to 2.2 have this method.
template <typename Traits>
void kernel<Traits>::set_svm_argument(std::uint32_t index,
                                      const void* pointer) requires present_in<Traits, v2_0, v2_2> {
    qv::argument_blocks::clSetKernelArgSVMPointer block{};
    block.kernel = raw::get_raw_handle(*this);
    block.arg_index = index;
    block.arg_value = pointer;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clSetKernelArgSVMPointer),
                                  block);
}

namespace detail {

// Free function on raw handles, shared by the exec-info setters below. It lets each setter pass
// its own parameter name, byte size and value pointer through one checked clSetKernelExecInfo
// call.
template <typename Traits>
void set_exec_info(const qv::call_handle& call_handle, _qv_cl_kernel* kernel, std::uint32_t name,
                   std::size_t size, const void* value) {
    qv::argument_blocks::clSetKernelExecInfo block{};
    block.kernel = kernel;
    block.param_name = name;
    block.param_value_size = size;
    block.param_value = value;
    quarn::internal::checked_call(
        call_handle, Traits::command_id(qv::opencl_function::clSetKernelExecInfo), block);
}

}  // namespace detail

// The byte size is the pointer count times the pointer size. For example, three pointers on a
// 64-bit host give 24 bytes. An empty vector sends size 0 with a null value instead of the
// vector's possibly dangling data().
template <typename Traits>
void kernel<Traits>::set_svm_pointers(const std::vector<void*>& pointers) requires
    present_in<Traits, v2_0, v2_2> {
    detail::set_exec_info<Traits>(raw::get_call_handle(*this), raw::get_raw_handle(*this),
                                  cl::kernel_exec_info_svm_ptrs, pointers.size() * sizeof(void*),
                                  pointers.empty() ? nullptr : pointers.data());
}

// OpenCL takes the flag as a 4-byte boolean.
template <typename Traits>
void kernel<Traits>::set_fine_grain_system_flag(bool enabled) requires
    present_in<Traits, v2_0, v2_2> {
    const std::uint32_t flag = enabled ? 1 : 0;
    detail::set_exec_info<Traits>(raw::get_call_handle(*this), raw::get_raw_handle(*this),
                                  cl::kernel_exec_info_svm_fine_grain_system, sizeof(flag), &flag);
}

// Works in every version, unlike copy(). It queries the kernel's program, then creates a fresh
// kernel from it by function name. This costs at least one program query plus one kernel creation.
// The argument values already set on this kernel are not carried over.
template <typename Traits>
typename Traits::kernel kernel<Traits>::clone() const {
    typename Traits::program program = get_program();
    return program.create_kernel(function_name());
}

// Uses clCloneKernel (2.1 and later), which in OpenCL also copies the argument values already set.
// The new handle in block.result is adopted with take_ownership, so the returned wrapper owns that
// reference.
template <typename Traits>
typename Traits::kernel kernel<Traits>::copy() const requires present_in<Traits, v2_1, v2_2> {
    qv::argument_blocks::clCloneKernel block{};
    block.source_kernel = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clCloneKernel), block);
    return typename Traits::kernel(raw::get_call_handle(*this), block.result,
                                   typename Traits::take_ownership{});
}

// The queried context handle belongs to the kernel, since clGetKernelInfo adds no reference. It is
// therefore wrapped with create_reference instead of take_ownership.
template <typename Traits>
typename Traits::context kernel<Traits>::get_context() const {
    return typename Traits::context(raw::get_call_handle(*this),
                                    shapes::value<_qv_cl_context*>::read(*this, cl::kernel_context),
                                    typename Traits::create_reference{});
}

// Same pattern as get_context, reading the kernel_program query. The result is wrapped with
// create_reference, not take_ownership.
template <typename Traits>
typename Traits::program kernel<Traits>::get_program() const {
    return typename Traits::program(raw::get_call_handle(*this),
                                    shapes::value<_qv_cl_program*>::read(*this, cl::kernel_program),
                                    typename Traits::create_reference{});
}

// Expanded by kernel_getters.def into one getter per plain clGetKernelInfo query. The shape
// decides how the raw bytes are decoded and what type is returned. The first and last versions
// bound where the getter exists.
#define NORVEL_KERNEL_GETTER(getter, query_name, query, shape, first, last)  \
    template <typename Traits>                                               \
    auto kernel<Traits>::getter() const->shape_result<shapes::shape, Traits> \
    requires present_in<Traits, first, last> {                               \
        return shapes::shape::read(*this, query);                            \
    }
// Same as the plain getter, but the bytes come from a work-group info call. That call takes both
// this kernel's handle and the given device's handle, so each result is specific to that device.
#define NORVEL_KERNEL_WORK_GROUP_GETTER(getter, query_name, query, shape, first, last)             \
    template <typename Traits>                                                                     \
    auto kernel<Traits>::getter(const device& on) const->shape_result<shapes::shape, Traits>       \
    requires present_in<Traits, first, last> {                                                     \
        return shapes::shape::read(                                                                \
            quarn::internal::raw_info_call<Traits::index,                                          \
                                           quarn::internal::kernel_work_group_info>(               \
                raw::get_call_handle(*this), raw::get_raw_handle(*this), raw::get_raw_handle(on)), \
            query);                                                                                \
    }
// Per-argument getter. The argument index is forwarded with the kernel handle to an argument info
// call, then decoded by the shape.
#define NORVEL_KERNEL_ARGUMENT_GETTER(getter, query_name, query, shape, first, last)            \
    template <typename Traits>                                                                  \
    auto kernel<Traits>::getter(std::uint32_t index) const->shape_result<shapes::shape, Traits> \
    requires present_in<Traits, first, last> {                                                  \
        return shapes::shape::read(                                                             \
            quarn::internal::raw_info_call<Traits::index, quarn::internal::kernel_arg_info>(    \
                raw::get_call_handle(*this), raw::get_raw_handle(*this), index),                \
            query);                                                                             \
    }
#include "opencl/generic/kernel_getters.def"

// Every sub-group query reads one 8-byte value; the input stays the same for the probe and
// the read.
template <typename Traits>
std::uint64_t kernel<Traits>::sub_group_query(
    const device& on, std::uint32_t query, std::size_t input_size,
    const void* input) const requires present_in<Traits, v2_1, v2_2> {
    return shapes::value<u64>::read(
        quarn::internal::raw_info_call<Traits::index, quarn::internal::kernel_sub_group_info>(
            raw::get_call_handle(*this), raw::get_raw_handle(*this), raw::get_raw_handle(on),
            input_size, input),
        query);
}

// One overload per local-size rank. The whole array is sent as the query input, so three
// dimensions give sizeof(local) == 24 bytes. The rank reaches OpenCL only through that byte count.
#define NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(getter, query, dimensions)                       \
    template <typename Traits>                                                               \
    std::uint64_t kernel<Traits>::getter(const device& on,                                   \
                                         const std::array<std::uint64_t, dimensions>& local) \
        const requires present_in<Traits, v2_1, v2_2> {                                      \
        return sub_group_query(on, query, sizeof(local), local.data());                      \
    }
// Each query is instantiated for ranks 1, 2 and 3, giving six overloads that differ only by array
// size.
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_max_sub_group_size_for_nd_range,
                                    cl::kernel_max_sub_group_size_for_ndrange, 1)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_max_sub_group_size_for_nd_range,
                                    cl::kernel_max_sub_group_size_for_ndrange, 2)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_max_sub_group_size_for_nd_range,
                                    cl::kernel_max_sub_group_size_for_ndrange, 3)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_sub_group_count_for_nd_range,
                                    cl::kernel_sub_group_count_for_ndrange, 1)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_sub_group_count_for_nd_range,
                                    cl::kernel_sub_group_count_for_ndrange, 2)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_sub_group_count_for_nd_range,
                                    cl::kernel_sub_group_count_for_ndrange, 3)
#undef NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY

template <typename Traits>
std::uint64_t kernel<Traits>::get_local_size_for_sub_group_count(
    const device& on, std::uint64_t sub_group_count) const requires present_in<Traits, v2_1, v2_2> {
    return sub_group_query(on, cl::kernel_local_size_for_sub_group_count, sizeof(sub_group_count),
                           &sub_group_count);
}

// This query takes no input, so the size is 0 and the input pointer is null.
template <typename Traits>
std::uint64_t kernel<Traits>::get_max_num_sub_groups(const device& on) const requires
    present_in<Traits, v2_1, v2_2> {
    return sub_group_query(on, cl::kernel_max_num_sub_groups, 0, nullptr);
}

// No input here either. The value reported is whatever the kernel was compiled with.
template <typename Traits>
std::uint64_t kernel<Traits>::compile_num_sub_groups(const device& on) const requires
    present_in<Traits, v2_1, v2_2> {
    return sub_group_query(on, cl::kernel_compile_num_sub_groups, 0, nullptr);
}

}  // namespace norvel::quarn::generic
