// Emulated extension entry points (emulated_entry_points.h): AMD kernel information,
// sub-group queries, Altera live-object tracking and context termination, with the
// terminated-status event callbacks that termination fires.
#include "emulated_entry_points.h"
#include "forwarding_rules.h"
#include "info_answers.h"
#include "layer_state.h"
#include "opencl_layer_emulation.h"
#include "own_export.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace norvel::opencl_layer {
namespace {

// cl_khr_terminate_context's status of the events of a terminated context (cl_ext.h).
constexpr cl_int context_terminated = -1121;
// param_name values of the sub-group query that the emulation answers. Any other value gets
// CL_INVALID_VALUE.
constexpr cl_uint max_sub_group_size_for_nd_range = 0x2033;
constexpr cl_uint sub_group_count_for_nd_range = 0x2034;

layer_state& state() {
    return layer_state::instance();
}

// An emulated entry point is served only when the configuration lists it.
bool serves(function_id id) {
    return state().config().served_entry_points.contains(id);
}

using terminated_callback = void(CL_CALLBACK*)(cl_event, cl_int, void*);

// The context is looked up when the callback is registered, so that termination can pick out its
// callbacks without asking PoCL again.
struct pending_callback {
    cl_context context;
    cl_event event;
    terminated_callback function;
    void* user_data;
};

// What the emulation keeps: tracked platforms, terminated contexts and the callbacks waiting
// for a termination.
class extension_state {
public:
    void track(cl_platform_id platform) {
        const std::lock_guard lock(mutex_);
        // The set ignores repeated tracking of the same platform.
        tracked_.insert(platform);
    }
    bool tracked(cl_platform_id platform) {
        const std::lock_guard lock(mutex_);
        return tracked_.contains(platform);
    }
    // False when the context was terminated already.
    bool terminate(cl_context context) {
        const std::lock_guard lock(mutex_);
        // insert reports false for a context already present, so only the first termination
        // succeeds.
        return terminated_.insert(context).second;
    }
    void add_callback(const pending_callback& callback) {
        const std::lock_guard lock(mutex_);
        callbacks_.push_back(callback);
    }
    // Removes and returns the context's callbacks in registration order. The caller invokes them
    // after the lock is released, so a callback that registers another callback does not deadlock
    // on mutex_.
    std::vector<pending_callback> take_callbacks(cl_context context) {
        const std::lock_guard lock(mutex_);
        std::vector<pending_callback> taken;
        std::erase_if(callbacks_, [&](const pending_callback& callback) {
            if (callback.context != context)
                return false;
            taken.push_back(callback);
            return true;
        });
        return taken;
    }

private:
    std::mutex mutex_;
    std::set<cl_platform_id> tracked_;
    std::set<cl_context> terminated_;
    std::vector<pending_callback> callbacks_;
};

extension_state& extensions() {
    // The state is allocated once and never destroyed, so calls made from exit handlers or from
    // other static destructors still find it.
    static extension_state* const kept = new extension_state();
    return *kept;
}

}  // namespace

void* configured_entry_point(const char* name) {
    if (name == nullptr)
        return nullptr;
    // The name is compared as text, so only an exact match with an emulated function's name
    // returns the layer's own export.
    for (const function_id id : emulated_entry_points)
        if (name_of(id) == name && serves(id))
            return own_export(name);
    return nullptr;
}

namespace rules {

void* clGetExtensionFunctionAddress(const char* func_name) {
    // Served emulated names are answered by the layer; every other name goes to the real loader
    // unchanged.
    if (void* own = configured_entry_point(func_name))
        return own;
    return state().real_function<function_id::clGetExtensionFunctionAddress>()(func_name);
}

cl_int clGetKernelInfoAMD(cl_kernel kernel, cl_device_id device, cl_uint param_name,
                          size_t param_value_size, void* param_value,
                          size_t* param_value_size_ret) {
    if (kernel == nullptr)
        return CL_INVALID_KERNEL;
    if (device == nullptr)
        return CL_INVALID_DEVICE;
    // The range bounds are inclusive, and each accepted parameter is answered as a cl_ulong.
    if (param_name < test::first_amd_kernel_info || param_name > test::last_amd_kernel_info)
        return CL_INVALID_VALUE;
    return answer_value(cl_ulong{test::emulated_amd_kernel_info(param_name)}, param_value_size,
                        param_value, param_value_size_ret);
}

cl_int clGetKernelSubGroupInfoKHR(cl_kernel in_kernel, cl_device_id in_device,
                                  cl_kernel_sub_group_info param_name, size_t input_value_size,
                                  const void* input_value, size_t param_value_size,
                                  void* param_value, size_t* param_value_size_ret) {
    if (in_kernel == nullptr)
        return CL_INVALID_KERNEL;
    if (in_device == nullptr)
        return CL_INVALID_DEVICE;
    // One to three size_t local sizes are accepted, so input_value_size must be 8, 16 or 24 bytes
    // where size_t is eight bytes.
    if (input_value == nullptr || input_value_size == 0 || input_value_size % sizeof(size_t) != 0 ||
        input_value_size > 3 * sizeof(size_t))
        return CL_INVALID_VALUE;
    const auto* local_sizes = static_cast<const size_t*>(input_value);
    size_t work_items = 1;
    for (size_t i = 0; i < input_value_size / sizeof(size_t); ++i)
        work_items *= local_sizes[i];
    size_t answer = 0;
    // Local sizes {8, 4} give 32 work items. The maximum size is then the smaller of 32 and the
    // emulated size, and the count is 32 divided by the emulated size, rounded up.
    if (param_name == max_sub_group_size_for_nd_range)
        answer = std::min(work_items, test::emulated_sub_group_size);
    else if (param_name == sub_group_count_for_nd_range)
        answer = (work_items + test::emulated_sub_group_size - 1) / test::emulated_sub_group_size;
    else
        return CL_INVALID_VALUE;
    return answer_value(answer, param_value_size, param_value, param_value_size_ret);
}

void clTrackLiveObjectsAltera(cl_platform_id platform) {
    // A null platform is ignored and never becomes tracked.
    if (platform != nullptr)
        extensions().track(platform);
}

void clReportLiveObjectsAltera(cl_platform_id platform,
                               void(CL_CALLBACK* report_fn)(void* user_data, void* obj_ptr,
                                                            const char* type_name,
                                                            cl_uint refcount),
                               void* user_data) {
    // A tracked platform is reported as a single live object, the platform itself, with a
    // reference count of 1. An untracked platform is reported as nothing.
    if (report_fn != nullptr && extensions().tracked(platform))
        report_fn(user_data, platform, test::emulated_live_object_type, 1);
}

cl_int clTerminateContextKHR(cl_context context) {
    if (context == nullptr)
        return CL_INVALID_CONTEXT;
    // A second termination of the same context returns the terminated status and fires no
    // callbacks.
    if (!extensions().terminate(context))
        return context_terminated;
    // Each waiting callback receives its own event, the terminated status and its user data, once;
    // take_callbacks has already removed it.
    for (const pending_callback& callback : extensions().take_callbacks(context))
        callback.function(callback.event, context_terminated, callback.user_data);
    return CL_SUCCESS;
}

// Callbacks for the terminated status are kept by the layer while it emulates termination
// (PoCL refuses the status); every other callback goes to PoCL.
cl_int clSetEventCallback(cl_event event, cl_int command_exec_callback_type,
                          void(CL_CALLBACK* pfn_notify)(cl_event event, cl_int event_command_status,
                                                        void* user_data),
                          void* user_data) {
    const auto real = state().real_function<function_id::clSetEventCallback>();
    // Only terminated-status callbacks are kept, and only while termination is served. All other
    // callbacks reach PoCL unchanged.
    if (command_exec_callback_type != context_terminated ||
        !serves(function_id::clTerminateContextKHR))
        return real(event, command_exec_callback_type, pfn_notify, user_data);
    if (event == nullptr)
        return CL_INVALID_EVENT;
    if (pfn_notify == nullptr)
        return CL_INVALID_VALUE;
    cl_context context = nullptr;
    // An event whose context the real loader cannot report fails with that loader's status, and no
    // callback is kept.
    const cl_int status = state().real_function<function_id::clGetEventInfo>()(
        event, CL_EVENT_CONTEXT, sizeof context, &context, nullptr);
    if (status != CL_SUCCESS)
        return status;
    extensions().add_callback({context, event, pfn_notify, user_data});
    return CL_SUCCESS;
}

}  // namespace rules
}  // namespace norvel::opencl_layer
