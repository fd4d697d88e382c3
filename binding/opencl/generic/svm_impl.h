// Member definitions of the shared virtual memory commands and of the context's SVM members.
// Included only by the source file of each 2.x version namespace.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/errors.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/buffer_commands_impl.h"
#include "opencl/generic/enqueue_call.h"
#include "opencl/generic/raw.h"
#include "opencl/generic/svm_allocation.h"
#include "opencl/generic/svm_commands.h"

namespace norvel::quarn::generic {

// Checks the alignment, fills a clSVMAlloc block with the context's raw handle, and sends it on
// the context's call handle. It returns whatever pointer OpenCL put in the block, so a failed
// allocation reaches the caller as null rather than as an exception.
template <typename Traits>
void* svm_allocation<Traits>::svm_allocate(svm_mem_flags flags, std::uint64_t size,
                                           std::uint64_t alignment) requires
    present_in<Traits, v2_0, v2_2> {
    if (alignment > std::numeric_limits<std::uint32_t>::max()) {
        // The check runs before any OpenCL call. An alignment of 4294967296 is above the 32-bit
        // maximum and is refused here, while 4096 passes and narrows to the same value.
        throw common::invalid_value();
    }
    const auto& context = self();
    qv::argument_blocks::clSVMAlloc block{};
    block.context = raw::get_raw_handle(context);
    block.flags = flags;
    block.size = size;
    block.alignment = static_cast<std::uint32_t>(alignment);
    qv::call(raw::get_call_handle(context), Traits::command_id(qv::opencl_function::clSVMAlloc),
             block);
    return block.result;
}

// Sends clSVMFree on the context's call handle with the context's raw handle and the pointer. The
// block's result is never read, so this returns nothing and throws nothing of its own.
template <typename Traits>
void svm_allocation<Traits>::svm_free(void* svm_pointer) requires present_in<Traits, v2_0, v2_2> {
    const auto& context = self();
    qv::argument_blocks::clSVMFree block{};
    block.context = raw::get_raw_handle(context);
    block.svm_pointer = svm_pointer;
    qv::call(raw::get_call_handle(context), Traits::command_id(qv::opencl_function::clSVMFree),
             block);
}

// Delegates with no free function and no user data, so OpenCL frees the pointers itself.
template <typename Traits>
svm_free<Traits>::svm_free(const std::vector<void*>& pointers)
    : svm_free(pointers, nullptr, nullptr) {}

// Copies the list so the caller's vector may change or die after construction without affecting
// the command.
template <typename Traits>
svm_free<Traits>::svm_free(const std::vector<void*>& pointers, free_function function,
                           void* user_data)
    : pointers_(pointers), function_(function), user_data_(user_data) {}

template <typename Traits>
void svm_free<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                            unsigned int num_events, _qv_cl_event* const* wait_list,
                            _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueSVMFree block{};
    // The count is narrowed to 32 bits because the block's field takes a 32-bit count.
    block.num_svm_pointers = static_cast<std::uint32_t>(pointers_.size());
    // An empty list goes as a null array with a count of 0, never as data() of an empty vector.
    block.svm_pointers = pointers_.empty() ? nullptr : pointers_.data();
    block.pfn_free_func = function_;
    block.user_data = user_data_;
    // The block goes out as this version's clEnqueueSVMFree, together with the queue, the wait
    // list and the out event.
    detail::enqueue<Traits, qv::opencl_function::clEnqueueSVMFree>(handle, block, queue, num_events,
                                                                   wait_list, out_event);
}

// Keeps the two pointers, not the bytes behind them, so both regions are only read when the
// command runs.
template <typename Traits>
svm_memcpy<Traits>::svm_memcpy(unsigned int blocking, void* destination, const void* source,
                               unsigned long size)
    : blocking_(blocking), destination_(destination), source_(source), size_(size) {}

template <typename Traits>
void svm_memcpy<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                              unsigned int num_events, _qv_cl_event* const* wait_list,
                              _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueSVMMemcpy block{};
    // blocking_ is already OpenCL's cl_bool and is not converted, unlike svm_map's bool.
    block.blocking_copy = blocking_;
    block.dst_ptr = destination_;
    block.src_ptr = source_;
    block.size = size_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueSVMMemcpy>(
        handle, block, queue, num_events, wait_list, out_event);
}

// The pattern is copied now, and the byte size is computed now. A 4-byte pattern with a count of
// 256 gives a size of 1024 bytes.
template <typename Traits>
fill_svm_base<Traits>::fill_svm_base(void* svm_pointer, const void* pattern,
                                     unsigned long pattern_size, unsigned long count)
    : svm_pointer_(svm_pointer),
      pattern_(detail::pattern_bytes(pattern, pattern_size)),
      size_(detail::fill_size(pattern_size, count)) {}

template <typename Traits>
void fill_svm_base<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                 unsigned int num_events, _qv_cl_event* const* wait_list,
                                 _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueSVMMemFill block{};
    block.svm_ptr = svm_pointer_;
    // pattern_size is taken from the copy, so it always matches the bytes passed. An empty copy
    // goes as null with a size of 0.
    block.pattern = pattern_.empty() ? nullptr : pattern_.data();
    block.pattern_size = pattern_.size();
    block.size = size_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueSVMMemFill>(
        handle, block, queue, num_events, wait_list, out_event);
}

template <typename Traits>
void fill_svm_base<Traits>::update_pattern_pointer(const void* pattern) {
    // memcpy with a null source is undefined even for 0 bytes. Skipping the call when the pattern
    // is empty lets a null pattern through. Otherwise exactly pattern_.size() bytes are read, so
    // the new pattern must be at least that long.
    if (!pattern_.empty()) {
        std::memcpy(pattern_.data(), pattern, pattern_.size());
    }
}

template <typename Traits>
svm_map<Traits>::svm_map(bool blocking, map_flags flags, void* svm_pointer, unsigned long size)
    : blocking_(blocking), flags_(flags), svm_pointer_(svm_pointer), size_(size) {}

template <typename Traits>
void svm_map<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                           unsigned int num_events, _qv_cl_event* const* wait_list,
                           _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueSVMMap block{};
    // The bool is turned into OpenCL's cl_bool here, at call time.
    block.blocking_map = detail::as_cl_bool(blocking_);
    block.flags = flags_;
    block.svm_ptr = svm_pointer_;
    block.size = size_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueSVMMap>(handle, block, queue, num_events,
                                                                  wait_list, out_event);
}

template <typename Traits>
svm_unmap<Traits>::svm_unmap(void* svm_pointer) : svm_pointer_(svm_pointer) {}

template <typename Traits>
void svm_unmap<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                             unsigned int num_events, _qv_cl_event* const* wait_list,
                             _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueSVMUnmap block{};
    // Unmapping needs only the pointer that was mapped; no size or flags go with it.
    block.svm_ptr = svm_pointer_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueSVMUnmap>(
        handle, block, queue, num_events, wait_list, out_event);
}

template <typename Traits>
svm_migrate_mem<Traits>::svm_migrate_mem(const std::vector<const void*>& svm_pointers,
                                         const std::vector<unsigned long>& sizes,
                                         migration_flags flags)
    : svm_pointers_(svm_pointers), sizes_(sizes), flags_(flags) {
    // Lengths are checked once, at construction, so call can pass both arrays with a single count.
    // Three pointers with two sizes throw here.
    if (svm_pointers_.size() != sizes_.size()) {
        throw std::logic_error(
            "svm_migrate_mem::svm_migrate_mem : arguments svm_pointers and sizes must have an "
            "equal number of elements.");
    }
}

template <typename Traits>
void svm_migrate_mem<Traits>::call(const qv::call_handle& handle, _qv_cl_command_queue* queue,
                                   unsigned int num_events, _qv_cl_event* const* wait_list,
                                   _qv_cl_event** out_event) const {
    qv::argument_blocks::clEnqueueSVMMigrateMem block{};
    // One count serves both arrays, which is sound only because the constructor made their lengths
    // equal.
    block.num_svm_pointers = static_cast<std::uint32_t>(svm_pointers_.size());
    // With an empty list both arrays go as null with a count of 0.
    block.svm_pointers = svm_pointers_.empty() ? nullptr : svm_pointers_.data();
    block.sizes = sizes_.empty() ? nullptr : sizes_.data();
    block.flags = flags_;
    detail::enqueue<Traits, qv::opencl_function::clEnqueueSVMMigrateMem>(
        handle, block, queue, num_events, wait_list, out_event);
}

}  // namespace norvel::quarn::generic
