// Compile-time facts about the exported functions, expanded from the one function table.
#pragma once

#include <CL/cl.h>

#include <cstddef>
#include <string_view>

namespace norvel::opencl_layer {

enum class function_id : unsigned {
#define OPENCL_LAYER_FUNCTION(ret, name, params, args) name,
#include "opencl_layer_functions.def"
};

inline constexpr std::string_view function_names[] = {
#define OPENCL_LAYER_FUNCTION(ret, name, params, args) #name,
#include "opencl_layer_functions.def"
};

inline constexpr std::size_t function_count = std::size(function_names);

constexpr std::size_t row_of(function_id id) {
    return static_cast<std::size_t>(id);
}
constexpr std::string_view name_of(function_id id) {
    return function_names[row_of(id)];
}

// The C function pointer type of each function.
template <function_id Id>
struct function_traits;
#define OPENCL_LAYER_FUNCTION(ret, name, params, args) \
    template <>                                        \
    struct function_traits<function_id::name> {        \
        using pointer = ret(*) params;                 \
    };
#include "opencl_layer_functions.def"

// The clGet...Info queries: their answers can be overridden.
constexpr bool is_info_query(function_id id) {
    const std::string_view name = name_of(id);
    return name.starts_with("clGet") && name.ends_with("Info");
}

// Position of param_name among an info query's arguments; the last three are always
// param_value_size, param_value and param_value_size_ret.
constexpr std::size_t info_param_position(function_id id, std::size_t argument_count) {
    return id == function_id::clGetKernelSubGroupInfo ? 2 : argument_count - 4;
}

}  // namespace norvel::opencl_layer
