// The kernel call of the library object: one kernel operation over the converted arguments,
// checked against the kernel, and the computed launch, run on the kernel's device before the
// call returns.
#include <stdexcept>

#include "devices/library_kernel.h"
#include "interface/argument_checks.h"
#include "interface/kernel_argument_checks.h"
#include "interface/launch_range.h"
#include "interface/memory_in_use.h"
#include "interface/stored_error.h"
#include "interface/talvo_singleton.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/scheduler.h"

namespace norvel::talvo::library {

// The launch is computed before any memory handle is counted in use, and the arguments are checked
// against the kernel before an operation exists, so a bad launch range or a mismatched argument
// throws with nothing submitted.
void talvo_singleton::talvo_abi_kernel_call(talvo_abi_kernel_s* kernel,
                                            const talvo_abi_kernel_argument_s* arguments,
                                            std::uint64_t argument_count,
                                            const talvo_abi_launch_range_s* launch_range) {
    // A null array with a count of zero is accepted as a call with no arguments.
    if (arguments == nullptr && argument_count != 0)
        throw std::invalid_argument(
            "talvo_abi_kernel_call: argument array is NULL but number of arguments is not zero.");
    require_argument(launch_range,
                     "talvo_abi_kernel_call: launch range is NULL, so there is no way to execute "
                     "the kernel.");
    const auto object = bridge_.lookup_kernel(kernel);
    const launch_geometry launch = compute_launch(
        *launch_range,
        {[&object](std::uint64_t dimension) { return object->suggested_local_size(dimension); },
         [&object] { return object->max_compute_units(); }});
    // Declared before the capture and the operation, so it is destroyed after both; if conversion
    // or checking throws part-way, its destructor still ends the uses already counted.
    memory_in_use in_use(bridge_, *scheduler_);
    const kernel_argument_capture capture = bridge_.convert_kernel_arguments(
        arguments, argument_count,
        [&in_use](const talvo_abi_memory_s* memory) { return in_use.use(memory); });
    check_kernel_arguments(*object, capture);
    const auto operation =
        logical_ir::kernel::create(object, capture, launch.work_dimension, launch.global_offset,
                                   launch.global_size, launch.local_size);
    scheduler_->submit(operation);
    // A failure stored while the kernel ran is thrown here, after submit has returned and while
    // the arguments are still in use.
    rethrow_stored_error(*operation);
}

}  // namespace norvel::talvo::library
