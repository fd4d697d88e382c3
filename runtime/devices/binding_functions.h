// The binding's free functions that each version keeps in its own namespace, named once per
// version so that code written over the traits can call them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "opencl/opencl_1_0/context.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device_extensions.h"
#include "opencl/opencl_1_2/il_program.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/device_extensions.h"
#include "opencl/opencl_2_0/il_program.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/device_extensions.h"
#include "opencl/opencl_2_1/il_program.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl/opencl_2_2/device_extensions.h"
#include "opencl/opencl_2_2/il_program.h"

namespace norvel::talvo::library {

// Only declared, never defined: using binding_functions with traits that have no specialization
// below fails to compile, so each of the six versions needs its own.
template <typename Traits>
struct binding_functions;

// Adds the context and device aliases of the version's namespace, built by pasting the version
// token (1_0 gives quarn::opencl_1_0), and a create_context that forwards to that namespace's
// create_context with an empty braced first argument ahead of the devices, callback and user data.
#define NORVEL_TALVO_CONTEXT_FUNCTIONS(version)                                             \
    using context = quarn::opencl_##version::context;                                       \
    using device = quarn::opencl_##version::device;                                         \
    static context create_context(const std::vector<device>& devices,                       \
                                  quarn::generic::context_notify notify, void* user_data) { \
        return quarn::opencl_##version::create_context({}, devices, notify, user_data);     \
    }

// The SPIR and intermediate-language extensions (1.2 on).
#define NORVEL_TALVO_IR_EXTENSION_FUNCTIONS(version)                                               \
    static bool spir_available(const device& device) {                                             \
        return quarn::opencl_##version::extension::cl_khr_spir::extension_available(device);       \
    }                                                                                              \
    static std::vector<std::string> spir_versions(const device& device) {                          \
        return quarn::opencl_##version::extension::cl_khr_spir::get_device_spir_versions(device);  \
    }                                                                                              \
    static bool il_available(const device& device) {                                               \
        return quarn::opencl_##version::extension::cl_khr_il_program::extension_available(device); \
    }                                                                                              \
    static quarn::opencl_##version::program create_program_with_il(                                \
        const context& context, const void* il, std::uint64_t length) {                            \
        return quarn::opencl_##version::extension::cl_khr_il_program::create_program_with_il(      \
            context, il, length);                                                                  \
    }

// OpenCL 1.0 and 1.1 get only the context functions, so spir_available, spir_versions,
// il_available and create_program_with_il do not exist for them; code over the traits must keep
// such calls in an if constexpr branch these versions never take.
template <>
struct binding_functions<quarn::opencl_1_0::traits> {
    NORVEL_TALVO_CONTEXT_FUNCTIONS(1_0)
};
template <>
struct binding_functions<quarn::opencl_1_1::traits> {
    NORVEL_TALVO_CONTEXT_FUNCTIONS(1_1)
};
template <>
struct binding_functions<quarn::opencl_1_2::traits> {
    // The IR extension macro has to come after the context macro in every specialization, because
    // its functions name the device and context aliases that the context macro declares.
    NORVEL_TALVO_CONTEXT_FUNCTIONS(1_2)
    NORVEL_TALVO_IR_EXTENSION_FUNCTIONS(1_2)
};
// The 2.x specializations are the same pair of macros as 1.2; only the namespace differs.
template <>
struct binding_functions<quarn::opencl_2_0::traits> {
    NORVEL_TALVO_CONTEXT_FUNCTIONS(2_0)
    NORVEL_TALVO_IR_EXTENSION_FUNCTIONS(2_0)
};
template <>
struct binding_functions<quarn::opencl_2_1::traits> {
    NORVEL_TALVO_CONTEXT_FUNCTIONS(2_1)
    NORVEL_TALVO_IR_EXTENSION_FUNCTIONS(2_1)
};
// OpenCL 2.2 is the last specialization, so traits of any later version have none and fail at
// compile time.
template <>
struct binding_functions<quarn::opencl_2_2::traits> {
    NORVEL_TALVO_CONTEXT_FUNCTIONS(2_2)
    NORVEL_TALVO_IR_EXTENSION_FUNCTIONS(2_2)
};

#undef NORVEL_TALVO_CONTEXT_FUNCTIONS
#undef NORVEL_TALVO_IR_EXTENSION_FUNCTIONS

}  // namespace norvel::talvo::library
