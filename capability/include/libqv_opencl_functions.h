// Names every OpenCL function libqv knows, in entry-point slot order, for code that refers to
// a function without including the OpenCL headers.
#pragma once

#include <cstddef>

namespace qv {

enum class opencl_function : std::size_t {
#define QV_OPENCL_FUNCTION(name, ...) name,
#include "qv_opencl_functions.def"
    count
};

inline constexpr std::size_t opencl_function_count =
    static_cast<std::size_t>(opencl_function::count);

// Version indexes 0 to 5 stand for OpenCL 1.0, 1.1, 1.2, 2.0, 2.1 and 2.2.
inline constexpr int opencl_version_count = 6;

}  // namespace qv
