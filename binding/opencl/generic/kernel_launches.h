// The commands that launch kernels, written once: a kernel over a range of one, two or three
// dimensions (every version), a host function run as a command of the queue (every version),
// and a kernel as a single work-item (OpenCL 1.0). Each keeps the kernel's raw handle without a
// reference, so the kernel wrapper must outlive the command's last call.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "common/export.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/command.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

// Work-items per dimension; OpenCL reads the first work_dim entries.
using work_size = std::array<unsigned long, 3>;

namespace detail {
// OpenCL 1.0 has no global work offset; the command holds none there.
struct no_work_offset {};
}  // namespace detail

// A moved-from kernel holds no handle, and a null kernel crashes some implementations inside
// the enqueue: the constructors refuse one with invalid_kernel.
template <typename Traits>
class NORVEL_QUARN_API nd_range_kernel : public command<Traits> {
    static constexpr bool has_offset = Traits::index >= v1_1;

public:
    nd_range_kernel(const typename Traits::kernel& kernel, unsigned int work_dimensions,
                    const work_size& global_size,
                    const work_size& local_size) requires present_in<Traits, v1_0, v1_0>;
    nd_range_kernel(const typename Traits::kernel& kernel, unsigned int work_dimensions,
                    const work_size& global_offset, const work_size& global_size,
                    const work_size& local_size) requires present_in<Traits, v1_1, v2_2>;
    nd_range_kernel(const nd_range_kernel&) = delete;
    nd_range_kernel& operator=(const nd_range_kernel&) = delete;
    nd_range_kernel(nd_range_kernel&&) noexcept = default;
    nd_range_kernel& operator=(nd_range_kernel&&) noexcept = default;

    // The local size always reaches OpenCL as the stored array, zeros included, and from 1.1
    // on the offset too.
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_kernel* kernel_;
    [[no_unique_address]] std::conditional_t<has_offset, work_size, detail::no_work_offset>
        global_offset_;
    work_size global_size_;
    work_size local_size_;
    unsigned int work_dimensions_;
};

// The pointers are the caller's and are passed on as they are: the argument block and both
// lists must be valid whenever the command runs.
template <typename Traits>
class NORVEL_QUARN_API native_kernel : public command<Traits> {
public:
    using user_function = qv::argument_blocks::native_kernel_function;

    native_kernel(user_function function, void* arguments, unsigned long argument_size,
                  unsigned int memory_object_count, _qv_cl_mem* const* memory_objects,
                  const void** memory_locations);

    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    user_function function_;
    void* arguments_;
    unsigned long argument_size_;
    unsigned int memory_object_count_;
    _qv_cl_mem* const* memory_objects_;
    const void** memory_locations_;
};

template <typename Traits>
class NORVEL_QUARN_API task_kernel : public command<Traits> {
    static_assert(Traits::index == v1_0, "tasks are an OpenCL 1.0 command");

public:
    explicit task_kernel(const typename Traits::kernel& kernel);
    task_kernel(const task_kernel&) = delete;
    task_kernel& operator=(const task_kernel&) = delete;
    task_kernel(task_kernel&&) noexcept = default;
    task_kernel& operator=(task_kernel&&) noexcept = default;

    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    _qv_cl_kernel* kernel_;
};

}  // namespace norvel::quarn::generic
