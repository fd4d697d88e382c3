// The OpenCL functions libqv resolves from the ICD loader at run time.
#pragma once

#include "libqv_opencl_functions.h"

#include <CL/cl.h>

#include <array>
#include <cstddef>

namespace qv::detail {

// Slot positions, in the order of qv_opencl_functions.def.
using qv::opencl_function;
using qv::opencl_function_count;
using qv::opencl_version_count;

class opencl_entry_points {
public:
    // Opens the loader and looks every function up; never fails for want of OpenCL.
    opencl_entry_points();
    ~opencl_entry_points();
    opencl_entry_points(const opencl_entry_points&) = delete;
    opencl_entry_points& operator=(const opencl_entry_points&) = delete;

    bool is_opencl_loaded() const noexcept;
    // True when every function of that version's required set was found (index 0 to 5).
    bool supports_opencl_version(int version_index) const noexcept;

    // One accessor per called function, typed by the OpenCL prototype; the uncalled rows get
    // none. A missing function logs a critical line and throws std::logic_error.
#define QV_OPENCL_FUNCTION(name, ...) decltype(&::name) name() const;
#define QV_OPENCL_UNCALLED_FUNCTION(name)
#include "qv_opencl_functions.def"

private:
    void* slot_or_throw(opencl_function function, const char* name) const;

    void* library_ = nullptr;
    std::array<void*, opencl_function_count> slots_{};
};

}  // namespace qv::detail
