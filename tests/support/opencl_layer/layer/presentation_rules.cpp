// Version presentation of real devices, and the emulated device timers.
#include "forwarding_rules.h"
#include "il_programs.h"
#include "info_answers.h"
#include "layer_state.h"
#include "opencl_layer_emulation.h"

#include <ctime>
#include <string>
#include <vector>

namespace norvel::opencl_layer::rules {
namespace {

layer_state& state() {
    return layer_state::instance();
}

// The presentation a program's source build follows: the first device named, or else the
// program's first device.
std::optional<version_index> build_version(cl_program program, cl_uint num_devices,
                                           const cl_device_id* devices) {
    // With no presentation configured, builds keep their options unchanged.
    if (!state().config().presents_anything())
        return std::nullopt;
    // An explicit device list takes priority; of_device can still give nullopt for a device that
    // has no presentation.
    if (num_devices > 0 && devices != nullptr)
        return state().presentation().of_device(devices[0]);
    if (program == nullptr)
        return std::nullopt;
    const auto get_info = state().real_function<function_id::clGetProgramInfo>();
    std::size_t size = 0;
    // The first query asks only for the size. A program whose size is smaller than one device
    // handle gives no version.
    if (get_info(program, CL_PROGRAM_DEVICES, 0, nullptr, &size) != CL_SUCCESS ||
        size < sizeof(cl_device_id))
        return std::nullopt;
    std::vector<cl_device_id> program_devices(size / sizeof(cl_device_id));
    if (get_info(program, CL_PROGRAM_DEVICES, size, program_devices.data(), nullptr) != CL_SUCCESS)
        return std::nullopt;
    // Only the first device decides, even when the program's devices have different presented
    // versions.
    return state().presentation().of_device(program_devices.front());
}

// The options with the presented language standard added when they name none; `storage`
// keeps the new text alive for the call.
const char* with_language_standard(const char* options, std::optional<version_index> version,
                                   std::string& storage) {
    // Options already containing "-cl-std" anywhere, as a substring match, are passed on
    // unchanged, as are all options when no version applies.
    if (!version ||
        (options != nullptr && std::string_view(options).find("-cl-std") != std::string_view::npos))
        return options;
    // Existing options get a separating space, so "-O2" becomes "-O2 " followed by the standard
    // option; null or empty options give the standard option alone.
    storage = options != nullptr && *options != '\0' ? std::string(options) + " " : std::string();
    storage += language_standard_option(*version);
    // The result points into storage, so storage must outlive the real call.
    return storage.c_str();
}

cl_ulong monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds times 10^9 plus nanoseconds, so 2 s and 5 ns give 2000000005.
    return static_cast<cl_ulong>(now.tv_sec) * 1000000000u + static_cast<cl_ulong>(now.tv_nsec);
}

}  // namespace

cl_int clGetPlatformInfo(cl_platform_id platform, cl_platform_info param_name,
                         size_t param_value_size, void* param_value, size_t* param_value_size_ret) {
    // Only the version query is changed; when of_platform gives nullopt, the real library answers.
    if (param_name == CL_PLATFORM_VERSION)
        if (const auto version = state().presentation().of_platform(platform))
            return answer_text(device_version_text(*version), param_value_size, param_value,
                               param_value_size_ret);
    return state().real_function<function_id::clGetPlatformInfo>()(
        platform, param_name, param_value_size, param_value, param_value_size_ret);
}

cl_int clGetDeviceInfo(cl_device_id device, cl_device_info param_name, size_t param_value_size,
                       void* param_value, size_t* param_value_size_ret) {
    if (param_name == CL_DEVICE_VERSION || param_name == CL_DEVICE_OPENCL_C_VERSION) {
        if (const auto version = state().presentation().of_device(device)) {
            // Both queries use the same presented version but different texts.
            const std::string text = param_name == CL_DEVICE_VERSION
                                         ? device_version_text(*version)
                                         : opencl_c_version_text(*version);
            return answer_text(text, param_value_size, param_value, param_value_size_ret);
        }
    }
    return state().real_function<function_id::clGetDeviceInfo>()(
        device, param_name, param_value_size, param_value, param_value_size_ret);
}

cl_int clBuildProgram(cl_program program, cl_uint num_devices, const cl_device_id* device_list,
                      const char* options,
                      void(CL_CALLBACK* pfn_notify)(cl_program program, void* user_data),
                      void* user_data) {
    // When build_il_program returns a status, that status is the result and the real
    // clBuildProgram is not called here.
    if (const auto status =
            build_il_program(program, num_devices, device_list, options, pfn_notify, user_data))
        return *status;
    std::string storage;
    // storage must stay in scope until the real call returns, because adjusted may point into it.
    const char* adjusted =
        with_language_standard(options, build_version(program, num_devices, device_list), storage);
    return state().real_function<function_id::clBuildProgram>()(program, num_devices, device_list,
                                                                adjusted, pfn_notify, user_data);
}

cl_int clCompileProgram(cl_program program, cl_uint num_devices, const cl_device_id* device_list,
                        const char* options, cl_uint num_input_headers,
                        const cl_program* input_headers, const char** header_include_names,
                        void(CL_CALLBACK* pfn_notify)(cl_program program, void* user_data),
                        void* user_data) {
    std::string storage;
    const char* adjusted =
        with_language_standard(options, build_version(program, num_devices, device_list), storage);
    return state().real_function<function_id::clCompileProgram>()(
        program, num_devices, device_list, adjusted, num_input_headers, input_headers,
        header_include_names, pfn_notify, user_data);
}

cl_int clGetDeviceAndHostTimer(cl_device_id device, cl_ulong* device_timestamp,
                               cl_ulong* host_timestamp) {
    // With timers off, the real library answers; with them on, the layer answers itself without
    // calling it.
    if (!state().config().device_timers)
        return state().real_function<function_id::clGetDeviceAndHostTimer>()(
            device, device_timestamp, host_timestamp);
    // Both checks run before any timestamp is written, so a failed call leaves the outputs
    // untouched.
    if (device == nullptr)
        return CL_INVALID_DEVICE;
    if (device_timestamp == nullptr || host_timestamp == nullptr)
        return CL_INVALID_VALUE;
    *host_timestamp = monotonic_nanoseconds();
    *device_timestamp = *host_timestamp + norvel::test::emulated_device_clock_offset;
    // The device timestamp is always the host timestamp plus emulated_device_clock_offset, with
    // wrap-around modulo 2^64.
    return CL_SUCCESS;
}

cl_int clGetHostTimer(cl_device_id device, cl_ulong* host_timestamp) {
    // Switched by the same setting as clGetDeviceAndHostTimer, so host times from both calls come
    // from the same monotonic clock.
    if (!state().config().device_timers)
        return state().real_function<function_id::clGetHostTimer>()(device, host_timestamp);
    if (device == nullptr)
        return CL_INVALID_DEVICE;
    if (host_timestamp == nullptr)
        return CL_INVALID_VALUE;
    *host_timestamp = monotonic_nanoseconds();
    return CL_SUCCESS;
}

}  // namespace norvel::opencl_layer::rules
