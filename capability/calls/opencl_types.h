// How a value of an argument block becomes the OpenCL parameter it stands for. Blocks carry
// libqv's opaque _qv_cl_* handles where OpenCL has its cl_* handles; everything else has the
// OpenCL type already. The mapping is applied through pointers, const and callback
// signatures, and a field whose mapped type is not exactly the parameter's fails to compile.
#pragma once

#include "libqv.h"

#include <CL/cl.h>

#include <type_traits>

namespace qv::detail {

template <class T>
struct opencl_type {
    using type = T;
};

template <class T>
using opencl_type_t = typename opencl_type<T>::type;

#define QV_OPENCL_HANDLE(name)       \
    template <>                      \
    struct opencl_type<_qv_##name> { \
        using type = _##name;        \
    };
QV_OPENCL_HANDLE(cl_platform_id)
QV_OPENCL_HANDLE(cl_device_id)
QV_OPENCL_HANDLE(cl_context)
QV_OPENCL_HANDLE(cl_command_queue)
QV_OPENCL_HANDLE(cl_mem)
QV_OPENCL_HANDLE(cl_program)
QV_OPENCL_HANDLE(cl_kernel)
QV_OPENCL_HANDLE(cl_event)
QV_OPENCL_HANDLE(cl_sampler)
#undef QV_OPENCL_HANDLE

template <class T>
struct opencl_type<T*> {
    using type = opencl_type_t<T>*;
};

template <class T>
struct opencl_type<const T> {
    using type = const opencl_type_t<T>;
};

template <class R, class... A>
struct opencl_type<R (*)(A...)> {
    using type = opencl_type_t<R> (*)(opencl_type_t<A>...);
};

// The same bits seen with the other side's type; the two types differ at most in which
// opaque handle records they point to.
template <class To, class From>
To same_bits_as(From value) noexcept {
    if constexpr (std::is_same_v<To, From>) {
        return value;
    } else {
        return reinterpret_cast<To>(value);
    }
}

// One block field on its way into an OpenCL call: converts to the parameter type it meets.
template <class Field>
struct opencl_argument {
    Field value;

    template <class Parameter>
    operator Parameter() const noexcept {
        static_assert(
            std::is_same_v<opencl_type_t<Field>, Parameter>,
            "a block field does not have the type of the OpenCL parameter it is passed as");
        return same_bits_as<Parameter>(value);
    }
};

// The value an OpenCL function returned, stored into the block's result field.
template <class Field, class Returned>
Field as_result(Returned value) noexcept {
    static_assert(std::is_same_v<opencl_type_t<Field>, Returned>,
                  "a result field does not have the type the OpenCL function returns");
    return same_bits_as<Field>(value);
}

}  // namespace qv::detail
