// Member definitions of the kernel launch commands. Included only by the source file of each
// version namespace, which instantiates the commands it has once.
#pragma once

#include "common/errors.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/enqueue_call.h"
#include "opencl/generic/kernel_launches.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// Rejects a kernel whose raw handle is null, including a moved-from wrapper. It throws
// invalid_kernel at construction, so a launch command can never hold a null handle when it is
// enqueued.
template <typename Kernel>
_qv_cl_kernel* launchable_kernel(const Kernel& kernel) {
    _qv_cl_kernel* handle = raw::get_raw_handle(kernel);
    if (handle == nullptr) {
        throw common::invalid_kernel();
    }
    return handle;
}

}  // namespace detail

// OpenCL 1.0 constructor. global_offset_ is the empty no_work_offset here, so there is no offset
// to store.
template <typename Traits>
nd_range_kernel<Traits>::nd_range_kernel(const typename Traits::kernel& kernel,
                                         unsigned int work_dimensions, const work_size& global_size,
                                         const work_size& local_size) requires
    present_in<Traits, v1_0, v1_0> : kernel_(detail::launchable_kernel(kernel)),
                                     global_offset_{},
                                     global_size_(global_size),
                                     local_size_(local_size),
                                     work_dimensions_(work_dimensions) {}

// From 1.1 on, all three arrays are copied into the command. The caller's arrays need not outlive
// construction, unlike the kernel.
template <typename Traits>
nd_range_kernel<Traits>::nd_range_kernel(
    const typename Traits::kernel& kernel, unsigned int work_dimensions,
    const work_size& global_offset, const work_size& global_size,
    const work_size& local_size) requires present_in<Traits, v1_1, v2_2>
    : kernel_(detail::launchable_kernel(kernel)),
      global_offset_(global_offset),
      global_size_(global_size),
      local_size_(local_size),
      work_dimensions_(work_dimensions) {}

// The block is rebuilt on every call from the stored members. It points into this object's arrays,
// which stay valid through the enqueue because the call is const and does not move them. The same
// command can be enqueued more than once.
template <typename Traits>
void nd_range_kernel<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                   unsigned int num_events, _qv_cl_event* const* wait_list,
                                   _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueNDRangeKernel block{};
    block.kernel = kernel_;
    block.work_dim = work_dimensions_;
    // Compile-time branch: in 1.0 no_work_offset has no data(), so the offset line is never
    // compiled for that version.
    if constexpr (has_offset) {
        block.global_work_offset = global_offset_.data();
    }
    block.global_work_size = global_size_.data();
    block.local_work_size = local_size_.data();
    // The wait list and output event are passed through unchanged. detail::enqueue performs the
    // call for this version's command id.
    detail::enqueue<Traits, qv::opencl_function::clEnqueueNDRangeKernel>(
        handle, block, queue, num_events, wait_list, out_event);
}

// Only copies the arguments. Nothing is validated, and the null-kernel check used by the other two
// commands does not apply because no kernel object is involved.
template <typename Traits>
native_kernel<Traits>::native_kernel(user_function function, void* arguments,
                                     unsigned long argument_size, unsigned int memory_object_count,
                                     _qv_cl_mem* const* memory_objects,
                                     const void** memory_locations)
    : function_(function),
      arguments_(arguments),
      argument_size_(argument_size),
      memory_object_count_(memory_object_count),
      memory_objects_(memory_objects),
      memory_locations_(memory_locations) {}

// All six stored values go into the block exactly as given. The caller's argument block and both
// lists are read by OpenCL each time this runs.
template <typename Traits>
void native_kernel<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                 unsigned int num_events, _qv_cl_event* const* wait_list,
                                 _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueNativeKernel block{};
    block.user_func = function_;
    block.args = arguments_;
    block.cb_args = argument_size_;
    block.num_mem_objects = memory_object_count_;
    block.mem_list = memory_objects_;
    block.args_mem_loc = memory_locations_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueNativeKernel>(
        handle, block, queue, num_events, wait_list, out_event);
}

// Runs the same null-handle check as nd_range_kernel before keeping the raw handle.
template <typename Traits>
task_kernel<Traits>::task_kernel(const typename Traits::kernel& kernel)
    : kernel_(detail::launchable_kernel(kernel)) {}

template <typename Traits>
void task_kernel<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                               unsigned int num_events, _qv_cl_event* const* wait_list,
                               _qv_cl_event** out_event) const {
    // The kernel is the block's only field set here. The queue and events reach OpenCL through
    // detail::enqueue.
    qv::argument_blocks::clEnqueueTask block{};
    block.kernel = kernel_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueTask>(handle, block, queue, num_events,
                                                                wait_list, out_event);
}

}  // namespace norvel::quarn::generic
