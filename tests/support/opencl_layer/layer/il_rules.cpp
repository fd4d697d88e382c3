// Intermediate language: the SPIR-V emulation (il_programs.h), and the extension entry points
// the layer hands out itself.
#include "emulated_entry_points.h"
#include "forwarding_rules.h"
#include "il_programs.h"
#include "info_answers.h"
#include "layer_state.h"
#include "own_export.h"
#include "spirv_translation.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace norvel::opencl_layer {
namespace {

// With version_names, indices 4 and 5 (2.1 and 2.2) are the presented versions that take SPIR-V.
constexpr version_index first_il_version = 4;  // OpenCL 2.1
// Appended to the options of every emulated build so that PoCL reads the translated bitcode as
// SPIR 1.2.
constexpr const char* spir_build_options = "-x spir -spir-std=1.2";

// The extension entry points of the function table; a variant may lack one.
constexpr std::string_view layer_extension_functions[] = {"clCreateProgramWithILKHR"};

layer_state& state() {
    return layer_state::instance();
}

// il holds the module's bytes as given. constants maps each specialization constant id, read from
// the module, to its type. values holds the bytes set so far for each id.
struct il_program {
    byte_string il;
    std::map<std::uint32_t, spec_constant_type> constants;
    std::map<std::uint32_t, byte_string> values;
    // The program of the last build, made from the specialized translation; null before.
    cl_program built = nullptr;
};

// Maps each program handle handed to the caller to its emulation entry. Every access holds mutex_.
// find returns a copy, so callers use the entry without the lock.
class il_program_registry {
public:
    void add(cl_program program, il_program entry) {
        const std::lock_guard lock(mutex_);
        programs_[program] = std::move(entry);
    }
    std::optional<il_program> find(cl_program program) {
        const std::lock_guard lock(mutex_);
        const auto found = programs_.find(program);
        return found == programs_.end() ? std::nullopt : std::optional(found->second);
    }
    // Where the program's build results and kernels are: its last build, else itself.
    cl_program target_of(cl_program program) {
        const std::lock_guard lock(mutex_);
        const auto found = programs_.find(program);
        return found == programs_.end() || found->second.built == nullptr ? program
                                                                          : found->second.built;
    }
    // at throws for an unregistered program; the only caller checks with find first.
    void set_value(cl_program program, std::uint32_t id, byte_string value) {
        const std::lock_guard lock(mutex_);
        programs_.at(program).values[id] = std::move(value);
    }
    // Returns the program of the build before, to be released.
    cl_program set_built(cl_program program, cl_program built) {
        const std::lock_guard lock(mutex_);
        return std::exchange(programs_.at(program).built, built);
    }
    // Returns the program of the last build, to be released.
    cl_program forget(cl_program program) {
        const std::lock_guard lock(mutex_);
        const auto found = programs_.find(program);
        if (found == programs_.end())
            return nullptr;
        const cl_program built = found->second.built;
        programs_.erase(found);
        return built;
    }

private:
    std::mutex mutex_;
    std::map<cl_program, il_program> programs_;
};

il_program_registry& il_programs() {
    // Never destroyed, so releases that run during process exit still find the registry.
    static il_program_registry* const registry = new il_program_registry();
    return *registry;
}

template <typename Handle, typename Info, typename Object>
std::vector<Handle> handles_of(Info info, Object object, cl_uint param) {
    std::size_t size = 0;
    if (info(object, param, 0, nullptr, &size) != CL_SUCCESS)
        return {};
    std::vector<Handle> handles(size / sizeof(Handle));
    if (info(object, param, size, handles.data(), nullptr) != CL_SUCCESS)
        return {};
    return handles;
}

std::vector<cl_device_id> devices_of(cl_context context) {
    return handles_of<cl_device_id>(state().real_function<function_id::clGetContextInfo>(), context,
                                    CL_CONTEXT_DEVICES);
}

// Whether the context's devices are presented as a version that takes SPIR-V.
bool emulates_il(cl_context context) {
    // Scripted runs and runs that present no versions never emulate. Otherwise only the context's
    // first device decides.
    if (state().config().scripted || !state().config().presents_anything())
        return false;
    const std::vector<cl_device_id> devices = devices_of(context);
    if (devices.empty())
        return false;
    const std::optional<version_index> version = state().presentation().of_device(devices[0]);
    return version && *version >= first_il_version;
}

// A PoCL program from the same bitcode for each device.
cl_program program_from_bitcode(cl_context context, const std::vector<cl_device_id>& devices,
                                const byte_string& bitcode, cl_int* errcode_ret) {
    // Each device gets the same bitcode pointer and length. Binary status is not requested.
    const std::vector<std::size_t> lengths(devices.size(), bitcode.size());
    std::vector<const unsigned char*> binaries(devices.size(), bitcode.data());
    return state().real_function<function_id::clCreateProgramWithBinary>()(
        context, static_cast<cl_uint>(devices.size()), devices.data(), lengths.data(),
        binaries.data(), nullptr, errcode_ret);
}

cl_program create_emulated(cl_context context, const void* il, std::size_t length,
                           cl_int* errcode_ret) {
    cl_int ignored = CL_SUCCESS;
    // status aliases either the caller's errcode_ret or a local, so the code below can write it
    // unconditionally.
    cl_int& status = errcode_ret != nullptr ? *errcode_ret : ignored;
    if (il == nullptr || length == 0) {
        status = CL_INVALID_VALUE;
        return nullptr;
    }
    il_program entry;
    entry.il.assign(static_cast<const unsigned char*>(il),
                    static_cast<const unsigned char*>(il) + length);
    const auto constants = read_spirv_module(entry.il);
    // The module is read and translated with no values at creation, so a module that cannot be
    // read or translated fails here with CL_INVALID_VALUE instead of at build time.
    const auto bitcode = constants ? translate_to_spir(entry.il, *constants, {}) : std::nullopt;
    if (!bitcode) {
        status = CL_INVALID_VALUE;
        return nullptr;
    }
    entry.constants = *constants;
    const cl_program program =
        program_from_bitcode(context, devices_of(context), *bitcode, &status);
    // Only a program PoCL accepted is registered. A failure leaves PoCL's status in errcode_ret.
    if (program != nullptr)
        il_programs().add(program, std::move(entry));
    return program;
}

}  // namespace

std::optional<cl_int> build_il_program(cl_program program, cl_uint num_devices,
                                       const cl_device_id* device_list, const char* options,
                                       void(CL_CALLBACK* pfn_notify)(cl_program, void*),
                                       void* user_data) {
    // An unregistered program yields no result, which lets the caller run the normal build.
    const std::optional<il_program> entry = il_programs().find(program);
    if (!entry)
        return std::nullopt;
    // The translation is redone at every build with the values set so far, so constants set after
    // one build take effect at the next.
    const auto bitcode = translate_to_spir(entry->il, entry->constants, entry->values);
    if (!bitcode)
        return CL_BUILD_PROGRAM_FAILURE;
    const auto get_info = state().real_function<function_id::clGetProgramInfo>();
    const std::vector<cl_context> context =
        handles_of<cl_context>(get_info, program, CL_PROGRAM_CONTEXT);
    const std::vector<cl_device_id> devices =
        handles_of<cl_device_id>(get_info, program, CL_PROGRAM_DEVICES);
    // The context and devices come from the program itself, so the new program targets the devices
    // the program was made for.
    if (context.empty())
        return CL_INVALID_PROGRAM;
    cl_int status = CL_SUCCESS;
    const cl_program built = program_from_bitcode(context[0], devices, *bitcode, &status);
    // When PoCL refuses the new program, its status is returned and the previous build stays in
    // place.
    if (built == nullptr)
        return status;
    // Options "-DN=4" become "-DN=4 -x spir -spir-std=1.2". Null or empty options become the SPIR
    // options alone.
    const std::string adjusted = options != nullptr && *options != '\0'
                                     ? std::string(options) + " " + spir_build_options
                                     : std::string(spir_build_options);
    status = state().real_function<function_id::clBuildProgram>()(
        built, num_devices, device_list, adjusted.c_str(), pfn_notify, user_data);
    // The previous build's program is released only after the new one is recorded, so target_of
    // never returns a released handle.
    if (const cl_program before = il_programs().set_built(program, built))
        state().real_function<function_id::clReleaseProgram>()(before);
    return status;
}

namespace rules {

cl_program clCreateProgramWithIL(cl_context context, const void* il, size_t length,
                                 cl_int* errcode_ret) {
    // Only contexts whose devices are presented as 2.1 or higher are emulated; all others go
    // straight to the real function.
    if (emulates_il(context))
        return create_emulated(context, il, length, errcode_ret);
    return state().real_function<function_id::clCreateProgramWithIL>()(context, il, length,
                                                                       errcode_ret);
}

// The extension's entry point as the platform's loader would give it, for devices the
// emulation does not cover.
cl_program clCreateProgramWithILKHR(cl_context context, const void* il, size_t length,
                                    cl_int* errcode_ret) {
    if (emulates_il(context))
        return create_emulated(context, il, length, errcode_ret);
    // A context without devices leaves platform null, and the lookup below is made with it as it
    // stands.
    const std::vector<cl_device_id> devices = devices_of(context);
    cl_platform_id platform = nullptr;
    if (!devices.empty())
        state().real_function<function_id::clGetDeviceInfo>()(devices[0], CL_DEVICE_PLATFORM,
                                                              sizeof platform, &platform, nullptr);
    using entry_point = cl_program(CL_API_CALL*)(cl_context, const void*, size_t, cl_int*);
    const auto real = reinterpret_cast<entry_point>(
        state().real_function<function_id::clGetExtensionFunctionAddressForPlatform>()(
            platform, "clCreateProgramWithILKHR"));
    if (real == nullptr) {
        // Without the platform's entry point the call fails with CL_INVALID_OPERATION, as a loader
        // lacking the extension would.
        if (errcode_ret != nullptr)
            *errcode_ret = CL_INVALID_OPERATION;
        return nullptr;
    }
    return real(context, il, length, errcode_ret);
}

void* clGetExtensionFunctionAddressForPlatform(cl_platform_id platform, const char* func_name) {
    // Served emulated names are checked first, then the layer's own extension functions. Only
    // other names reach the real loader.
    if (void* own = configured_entry_point(func_name))
        return own;
    for (const std::string_view name : layer_extension_functions)
        if (func_name != nullptr && name == func_name)
            return own_export(func_name);
    return state().real_function<function_id::clGetExtensionFunctionAddressForPlatform>()(
        platform, func_name);
}

cl_int clSetProgramSpecializationConstant(cl_program program, cl_uint spec_id, size_t spec_size,
                                          const void* spec_value) {
    // PoCL ends the process for a program it has not built; only a program from intermediate
    // language takes constants anyway.
    const std::optional<il_program> entry = il_programs().find(program);
    // Programs the layer did not make from intermediate language get CL_INVALID_PROGRAM here and
    // never reach PoCL.
    if (!entry)
        return CL_INVALID_PROGRAM;
    const auto constant = entry->constants.find(spec_id);
    if (constant == entry->constants.end())
        return CL_INVALID_SPEC_ID;
    // A 1-bit boolean takes one byte and other types take bits / 8 bytes, so a 32-bit constant
    // needs a spec_size of 4.
    const std::size_t expected = constant->second.bits == 1 ? 1 : constant->second.bits / 8;
    if (spec_value == nullptr || spec_size != expected)
        return CL_INVALID_VALUE;
    const auto* bytes = static_cast<const unsigned char*>(spec_value);
    // A later value for the same id replaces the earlier one. Values take effect only at the next
    // build.
    il_programs().set_value(program, spec_id, byte_string(bytes, bytes + spec_size));
    return CL_SUCCESS;
}

cl_int clGetProgramInfo(cl_program program, cl_program_info param_name, size_t param_value_size,
                        void* param_value, size_t* param_value_size_ret) {
    const auto real = state().real_function<function_id::clGetProgramInfo>();
    // CL_PROGRAM_IL of an emulated program answers the kept module bytes, never the translation.
    if (param_name == CL_PROGRAM_IL)
        if (const std::optional<il_program> entry = il_programs().find(program))
            return answer_bytes(
                std::string_view(reinterpret_cast<const char*>(entry->il.data()), entry->il.size()),
                param_value_size, param_value, param_value_size_ret);
    // The reference count is taken from the caller's own handle, since the build program counts
    // its references separately. Other queries go to the last build, or to the program itself
    // before any build.
    const cl_program target =
        param_name == CL_PROGRAM_REFERENCE_COUNT ? program : il_programs().target_of(program);
    return real(target, param_name, param_value_size, param_value, param_value_size_ret);
}

cl_int clGetProgramBuildInfo(cl_program program, cl_device_id device,
                             cl_program_build_info param_name, size_t param_value_size,
                             void* param_value, size_t* param_value_size_ret) {
    // Before the first build, target_of returns the program itself, so these queries see the
    // unspecialized translation.
    return state().real_function<function_id::clGetProgramBuildInfo>()(
        il_programs().target_of(program), device, param_name, param_value_size, param_value,
        param_value_size_ret);
}

cl_kernel clCreateKernel(cl_program program, const char* kernel_name, cl_int* errcode_ret) {
    // Kernels come from the last build, so they carry the specialization constants that were set
    // when it ran.
    return state().real_function<function_id::clCreateKernel>()(il_programs().target_of(program),
                                                                kernel_name, errcode_ret);
}

cl_int clCreateKernelsInProgram(cl_program program, cl_uint num_kernels, cl_kernel* kernels,
                                cl_uint* num_kernels_ret) {
    return state().real_function<function_id::clCreateKernelsInProgram>()(
        il_programs().target_of(program), num_kernels, kernels, num_kernels_ret);
}

// The last reference of an emulated program also gives back the program of its last build.
cl_int clReleaseProgram(cl_program program) {
    const auto real = state().real_function<function_id::clReleaseProgram>();
    // The reference count is read before releasing. A count of 1 means this release is the last,
    // so the entry is forgotten and its last build released as well.
    if (il_programs().find(program)) {
        cl_uint references = 0;
        state().real_function<function_id::clGetProgramInfo>()(
            program, CL_PROGRAM_REFERENCE_COUNT, sizeof references, &references, nullptr);
        if (references == 1)
            if (const cl_program built = il_programs().forget(program))
                real(built);
    }
    return real(program);
}

}  // namespace rules
}  // namespace norvel::opencl_layer
