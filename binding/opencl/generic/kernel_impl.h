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
#include "opencl/generic/program.h"

namespace norvel::quarn::generic {

namespace detail {

inline constexpr std::uint32_t kernel_context_query = 0x1193;    // CL_KERNEL_CONTEXT
inline constexpr std::uint32_t kernel_program_query = 0x1194;    // CL_KERNEL_PROGRAM
inline constexpr std::uint32_t exec_info_svm_pointers = 0x11B6;  // CL_KERNEL_EXEC_INFO_SVM_PTRS
inline constexpr std::uint32_t exec_info_fine_grain_system =
    0x11B7;  // CL_KERNEL_EXEC_INFO_SVM_FINE_GRAIN_SYSTEM
inline constexpr std::uint32_t max_sub_group_size_for_nd_range_query =
    0x2033;  // CL_KERNEL_MAX_SUB_GROUP_SIZE_FOR_NDRANGE
inline constexpr std::uint32_t sub_group_count_for_nd_range_query =
    0x2034;  // CL_KERNEL_SUB_GROUP_COUNT_FOR_NDRANGE
inline constexpr std::uint32_t local_size_for_sub_group_count_query =
    0x11B8;  // CL_KERNEL_LOCAL_SIZE_FOR_SUB_GROUP_COUNT
inline constexpr std::uint32_t max_num_sub_groups_query = 0x11B9;  // CL_KERNEL_MAX_NUM_SUB_GROUPS
inline constexpr std::uint32_t compile_num_sub_groups_query =
    0x11BA;  // CL_KERNEL_COMPILE_NUM_SUB_GROUPS

}  // namespace detail

template <typename Traits>
kernel<Traits>::kernel(const qv::call_handle& call_handle, _qv_cl_kernel* raw,
                       typename Traits::take_ownership tag)
    : base(call_handle, raw, tag) {}

template <typename Traits>
kernel<Traits>::kernel(const kernel& other) requires present_in<Traits, v2_1, v2_2>
    : base(other.copy()) {}

template <typename Traits>
kernel<Traits>& kernel<Traits>::operator=(const kernel& other) requires
    present_in<Traits, v2_1, v2_2> {
    if (this != &other) {
        base::operator=(other.copy());
    }
    return *this;
}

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
    set_argument_raw(index, sizeof(void*), nullptr);
}

template <typename Traits>
void kernel<Traits>::set_argument(std::uint32_t index, const local_memory<Traits::index>& memory) {
    set_argument_raw(index, memory.size, nullptr);
}

template <typename Traits>
void kernel<Traits>::set_handle_argument(std::uint32_t index, void* handle) {
    set_argument_raw(index, sizeof(handle), &handle);
}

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

template <typename Traits>
void kernel<Traits>::set_svm_pointers(const std::vector<void*>& pointers) requires
    present_in<Traits, v2_0, v2_2> {
    detail::set_exec_info<Traits>(raw::get_call_handle(*this), raw::get_raw_handle(*this),
                                  detail::exec_info_svm_pointers, pointers.size() * sizeof(void*),
                                  pointers.empty() ? nullptr : pointers.data());
}

// OpenCL takes the flag as a 4-byte boolean.
template <typename Traits>
void kernel<Traits>::set_fine_grain_system_flag(bool enabled) requires
    present_in<Traits, v2_0, v2_2> {
    const std::uint32_t flag = enabled ? 1 : 0;
    detail::set_exec_info<Traits>(raw::get_call_handle(*this), raw::get_raw_handle(*this),
                                  detail::exec_info_fine_grain_system, sizeof(flag), &flag);
}

template <typename Traits>
typename Traits::kernel kernel<Traits>::clone() const {
    typename Traits::program program = get_program();
    return program.create_kernel(function_name());
}

template <typename Traits>
typename Traits::kernel kernel<Traits>::copy() const requires present_in<Traits, v2_1, v2_2> {
    qv::argument_blocks::clCloneKernel block{};
    block.source_kernel = raw::get_raw_handle(*this);
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clCloneKernel), block);
    return typename Traits::kernel(raw::get_call_handle(*this), block.result,
                                   typename Traits::take_ownership{});
}

template <typename Traits>
typename Traits::context kernel<Traits>::get_context() const {
    return typename Traits::context(
        raw::get_call_handle(*this),
        shapes::value<_qv_cl_context*>::read(*this, detail::kernel_context_query),
        typename Traits::create_reference{});
}

template <typename Traits>
typename Traits::program kernel<Traits>::get_program() const {
    return typename Traits::program(
        raw::get_call_handle(*this),
        shapes::value<_qv_cl_program*>::read(*this, detail::kernel_program_query),
        typename Traits::create_reference{});
}

#define NORVEL_KERNEL_GETTER(getter, query_name, query, shape, first, last)  \
    template <typename Traits>                                               \
    auto kernel<Traits>::getter() const->shape_result<shapes::shape, Traits> \
    requires present_in<Traits, first, last> {                               \
        return shapes::shape::read(*this, query);                            \
    }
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

#define NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(getter, query, dimensions)                       \
    template <typename Traits>                                                               \
    std::uint64_t kernel<Traits>::getter(const device& on,                                   \
                                         const std::array<std::uint64_t, dimensions>& local) \
        const requires present_in<Traits, v2_1, v2_2> {                                      \
        return sub_group_query(on, query, sizeof(local), local.data());                      \
    }
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_max_sub_group_size_for_nd_range,
                                    detail::max_sub_group_size_for_nd_range_query, 1)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_max_sub_group_size_for_nd_range,
                                    detail::max_sub_group_size_for_nd_range_query, 2)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_max_sub_group_size_for_nd_range,
                                    detail::max_sub_group_size_for_nd_range_query, 3)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_sub_group_count_for_nd_range,
                                    detail::sub_group_count_for_nd_range_query, 1)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_sub_group_count_for_nd_range,
                                    detail::sub_group_count_for_nd_range_query, 2)
NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY(get_sub_group_count_for_nd_range,
                                    detail::sub_group_count_for_nd_range_query, 3)
#undef NORVEL_KERNEL_SUB_GROUP_RANGE_QUERY

template <typename Traits>
std::uint64_t kernel<Traits>::get_local_size_for_sub_group_count(
    const device& on, std::uint64_t sub_group_count) const requires present_in<Traits, v2_1, v2_2> {
    return sub_group_query(on, detail::local_size_for_sub_group_count_query,
                           sizeof(sub_group_count), &sub_group_count);
}

template <typename Traits>
std::uint64_t kernel<Traits>::get_max_num_sub_groups(const device& on) const requires
    present_in<Traits, v2_1, v2_2> {
    return sub_group_query(on, detail::max_num_sub_groups_query, 0, nullptr);
}

template <typename Traits>
std::uint64_t kernel<Traits>::compile_num_sub_groups(const device& on) const requires
    present_in<Traits, v2_1, v2_2> {
    return sub_group_query(on, detail::compile_num_sub_groups_query, 0, nullptr);
}

}  // namespace norvel::quarn::generic
