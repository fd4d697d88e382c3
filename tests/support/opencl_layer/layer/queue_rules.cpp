// Command queues: emulated on-device queues for devices presented as OpenCL 2.x, and
// clSetCommandQueueProperty, which PoCL cannot take.
#include "forwarding_rules.h"
#include "info_answers.h"
#include "layer_state.h"

namespace norvel::opencl_layer::rules {
namespace {

layer_state& state() {
    return layer_state::instance();
}

// Only these bits can be changed through clSetCommandQueueProperty; a request with any other bit
// gives CL_INVALID_VALUE.
constexpr cl_command_queue_properties settable_properties =
    CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE | CL_QUEUE_PROFILING_ENABLE;

// Answers from the emulated record alone; queries it does not list give CL_INVALID_VALUE and never
// reach the real loader.
cl_int emulated_queue_info(const emulated_queue& queue, cl_command_queue_info param, size_t size,
                           void* value, size_t* size_ret) {
    switch (param) {
    case CL_QUEUE_CONTEXT:
        return answer_value(queue.context, size, value, size_ret);
    case CL_QUEUE_DEVICE:
        return answer_value(queue.device, size, value, size_ret);
    case CL_QUEUE_REFERENCE_COUNT:
        return answer_value(queue.references, size, value, size_ret);
    case CL_QUEUE_PROPERTIES:
        return answer_value(queue.properties, size, value, size_ret);
    case CL_QUEUE_SIZE:
        return answer_value(queue.size, size, value, size_ret);
    // The current default for the queue's own context and device, which may be another queue or
    // null.
    case CL_QUEUE_DEVICE_DEFAULT:
        return answer_value(state().queues().default_of(queue.context, queue.device), size, value,
                            size_ret);
    default:
        return CL_INVALID_VALUE;
    }
}

}  // namespace

cl_command_queue clCreateCommandQueueWithProperties(cl_context context, cl_device_id device,
                                                    const cl_queue_properties* properties,
                                                    cl_int* errcode_ret) {
    // Properties and size stay zero when the list omits them.
    emulated_queue queue{context, device, 0, 0};
    // The list is key and value pairs ended by a zero key, hence the step of two; a null list
    // means no properties. For {CL_QUEUE_PROPERTIES, P, CL_QUEUE_SIZE, 16, 0} the record gets
    // properties P and size 16.
    for (const cl_queue_properties* p = properties; p != nullptr && *p != 0; p += 2) {
        if (p[0] == CL_QUEUE_PROPERTIES)
            queue.properties = p[1];
        if (p[0] == CL_QUEUE_SIZE)
            queue.size = static_cast<cl_uint>(p[1]);
    }
    // Queues without the on-device bit go to the real function with the caller's original list and
    // error pointer.
    if ((queue.properties & CL_QUEUE_ON_DEVICE) == 0)
        return state().real_function<function_id::clCreateCommandQueueWithProperties>()(
            context, device, properties, errcode_ret);
    // PoCL ends the process on on-device queues: they never reach it.
    const auto version = state().presentation().of_device(device);
    // Only a device the presentation gives a version of at least first_2x_version gets an emulated
    // queue; any other device, including one with no version, gets CL_INVALID_QUEUE_PROPERTIES and
    // null.
    const bool emulated = version && *version >= first_2x_version;
    if (errcode_ret != nullptr)
        *errcode_ret = emulated ? CL_SUCCESS : CL_INVALID_QUEUE_PROPERTIES;
    // A request carrying CL_QUEUE_ON_DEVICE_DEFAULT can return an existing default with its count
    // raised, so two calls may yield the same handle.
    return emulated ? state().queues().create(queue) : nullptr;
}

cl_int clRetainCommandQueue(cl_command_queue command_queue) {
    // Emulated handles are counted in the registry; any other handle goes to the real loader.
    if (state().queues().retain(command_queue))
        return CL_SUCCESS;
    return state().real_function<function_id::clRetainCommandQueue>()(command_queue);
}

cl_int clReleaseCommandQueue(cl_command_queue command_queue) {
    // A true result means the handle was emulated and its release is done, record freed at zero.
    if (state().queues().release(command_queue))
        return CL_SUCCESS;
    // For a real queue with a recorded setting, the real count is read before the release below,
    // since after it the queue may be gone.
    if (state().queues().properties_set_on(command_queue)) {
        // A freed queue's address can come back for a new queue: forget what was set on it.
        cl_uint references = 0;
        // A count of 1 means this release frees the queue, so its entry is dropped; if the count
        // query fails the entry is kept.
        if (state().real_function<function_id::clGetCommandQueueInfo>()(
                command_queue, CL_QUEUE_REFERENCE_COUNT, sizeof references, &references, nullptr) ==
                CL_SUCCESS &&
            references == 1)
            state().queues().forget_real(command_queue);
    }
    return state().real_function<function_id::clReleaseCommandQueue>()(command_queue);
}

cl_int clGetCommandQueueInfo(cl_command_queue command_queue, cl_command_queue_info param_name,
                             size_t param_value_size, void* param_value,
                             size_t* param_value_size_ret) {
    // Emulated queues answer every query here; a real queue only has CL_QUEUE_PROPERTIES
    // overridden when the layer recorded a setting, and every other query goes to the loader.
    if (const auto queue = state().queues().find(command_queue))
        return emulated_queue_info(*queue, param_name, param_value_size, param_value,
                                   param_value_size_ret);
    if (param_name == CL_QUEUE_PROPERTIES)
        if (const auto properties = state().queues().properties_set_on(command_queue))
            return answer_value(*properties, param_value_size, param_value, param_value_size_ret);
    return state().real_function<function_id::clGetCommandQueueInfo>()(
        command_queue, param_name, param_value_size, param_value, param_value_size_ret);
}

cl_int clSetDefaultDeviceCommandQueue(cl_context context, cl_device_id device,
                                      cl_command_queue command_queue) {
    if (state().queues().set_default(context, device, command_queue))
        return CL_SUCCESS;
    return state().real_function<function_id::clSetDefaultDeviceCommandQueue>()(context, device,
                                                                                command_queue);
}

cl_int clSetCommandQueueProperty(cl_command_queue command_queue,
                                 cl_command_queue_properties properties, cl_bool enable,
                                 cl_command_queue_properties* old_properties) {
    // PoCL has no such function (ocl-icd would jump to address 0): the layer keeps the setting.
    if (command_queue == nullptr)
        return CL_INVALID_COMMAND_QUEUE;
    // Disallowed bits are refused before any state is read or changed.
    if ((properties & ~settable_properties) != 0)
        return CL_INVALID_VALUE;
    cl_command_queue_properties current = 0;
    // The base is the recorded value (an emulated queue's own properties, or a real queue's stored
    // setting), else what the real queue reports; a failing query returns its status with nothing
    // recorded.
    if (const auto set = state().queues().properties_set_on(command_queue)) {
        current = *set;
    } else {
        const cl_int status = state().real_function<function_id::clGetCommandQueueInfo>()(
            command_queue, CL_QUEUE_PROPERTIES, sizeof current, &current, nullptr);
        if (status != CL_SUCCESS)
            return status;
    }
    // old_properties receives the value from before the change.
    if (old_properties != nullptr)
        *old_properties = current;
    // With current OUT_OF_ORDER|PROFILING, properties PROFILING and enable false, only
    // OUT_OF_ORDER is recorded; the real queue is never told.
    state().queues().set_properties(command_queue,
                                    enable ? current | properties : current & ~properties);
    return CL_SUCCESS;
}

}  // namespace norvel::opencl_layer::rules
