// The OpenCL functions libqv resolves from the ICD loader at run time.
#pragma once

#include "libqv_opencl_functions.h"

#include <CL/cl.h>

#include <array>
#include <cstddef>

// libqv calls a function when some version requires it or some command table runs it, so its
// row in qv_opencl_functions.def has a non-zero flag or id. The compiler-unload rows are all
// zeros: they keep a slot but get no accessor.
//   QV_WHEN_CALLED(macro, name, flags and ids of the row...) expands to macro(name) for a
//   called function and to nothing for the others.
#define QV_WHEN_CALLED(macro, name, a, b, c, d, e, f, g, h, i, j, k, l) \
    QV_WHEN_CALLED_SELECT(QV_NEVER_CALLED_##a##b##c##d##e##f##g##h##i##j##k##l)(macro, name)
#define QV_NEVER_CALLED_000000000000 ~, QV_WHEN_CALLED_SKIP
#define QV_WHEN_CALLED_SELECT(probe) QV_WHEN_CALLED_SECOND(probe, QV_WHEN_CALLED_APPLY, ~)
#define QV_WHEN_CALLED_SECOND(...) QV_WHEN_CALLED_SECOND_(__VA_ARGS__)
#define QV_WHEN_CALLED_SECOND_(first, second, ...) second
#define QV_WHEN_CALLED_APPLY(macro, name) macro(name)
#define QV_WHEN_CALLED_SKIP(macro, name)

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

    // One accessor per called function, typed by the OpenCL prototype. A missing function
    // logs a critical line and throws std::logic_error.
#define QV_DECLARE_ACCESSOR(name) decltype(&::name) name() const;
#define QV_OPENCL_FUNCTION(name, ...) QV_WHEN_CALLED(QV_DECLARE_ACCESSOR, name, __VA_ARGS__)
#include "qv_opencl_functions.def"
#undef QV_DECLARE_ACCESSOR

private:
    void* slot_or_throw(opencl_function function, const char* name) const;

    void* library_ = nullptr;
    std::array<void*, opencl_function_count> slots_{};
};

}  // namespace qv::detail
