// Calls that would end the process inside PoCL, answered or rerouted by the layer, and the
// configured failing event status.
#include "forwarding_rules.h"
#include "layer_state.h"

namespace norvel::opencl_layer::rules {
namespace {

layer_state& state() {
    return layer_state::instance();
}

}  // namespace

cl_int clEnqueueWaitForEvents(cl_command_queue command_queue, cl_uint num_events,
                              const cl_event* event_list) {
    // PoCL exits on this call; a barrier with the same list waits for the same events.
    if (num_events == 0 || event_list == nullptr)
        return CL_INVALID_VALUE;
    return state().real_function<function_id::clEnqueueBarrierWithWaitList>()(
        command_queue, num_events, event_list, nullptr);
}

cl_int clEnqueueNDRangeKernel(cl_command_queue command_queue, cl_kernel kernel, cl_uint work_dim,
                              const size_t* global_work_offset, const size_t* global_work_size,
                              const size_t* local_work_size, cl_uint num_events_in_wait_list,
                              const cl_event* event_wait_list, cl_event* event) {
    if (kernel == nullptr)
        return CL_INVALID_KERNEL;  // PoCL crashes on it
    return state().real_function<function_id::clEnqueueNDRangeKernel>()(
        command_queue, kernel, work_dim, global_work_offset, global_work_size, local_work_size,
        num_events_in_wait_list, event_wait_list, event);
}

cl_int clEnqueueTask(cl_command_queue command_queue, cl_kernel kernel,
                     cl_uint num_events_in_wait_list, const cl_event* event_wait_list,
                     cl_event* event) {
    if (kernel == nullptr)
        return CL_INVALID_KERNEL;  // PoCL crashes on it
    return state().real_function<function_id::clEnqueueTask>()(
        command_queue, kernel, num_events_in_wait_list, event_wait_list, event);
}

cl_int clWaitForEvents(cl_uint num_events, const cl_event* event_list) {
    const cl_int status =
        state().real_function<function_id::clWaitForEvents>()(num_events, event_list);
    if (status == CL_SUCCESS && state().config().event_status)
        return CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST;
    return status;
}

}  // namespace norvel::opencl_layer::rules
