// How a wrapper takes and gives back its OpenCL reference, one policy per kind of object and
// version: through the object's retain and release functions as capability calls, or not at
// all for objects that OpenCL does not count.
#pragma once

#include <cstdint>
#include <tuple>

#include "common/checked_call.h"
#include "common/export.h"
#include "common/info_shapes.h"
#include "common/qv_wrapper.h"
#include "common/raw_info_call.h"

namespace norvel::quarn::generic {

// A release that fails, whatever the OpenCL status, is the implementation's fault.
[[noreturn]] NORVEL_QUARN_API void throw_release_failed();

template <typename Handle>
struct NORVEL_QUARN_API not_reference_counted {
    static void retain(const qv::call_handle&, Handle*) {}
    static void release(const qv::call_handle&, Handle*) {}
    static std::uint32_t refcount(const qv::call_handle&, Handle*) { return 1; }
};

// Retain and Release are function bindings of the object's handle; CountInfo is the info
// function whose query CountQuery reads the reference count.
template <int VersionIndex, typename Retain, typename Release, typename CountInfo,
          std::uint32_t CountQuery>
struct NORVEL_QUARN_API reference_counted {
    template <typename Handle>
    static void retain(const qv::call_handle& handle, Handle* raw) {
        typename Retain::block block{};
        Retain::bind(block, std::tuple{raw});
        quarn::internal::checked_call(handle, command_id(Retain::function), block);
    }

    // A null handle (a moved-from wrapper) owns nothing: no call is made.
    template <typename Handle>
    static void release(const qv::call_handle& handle, Handle* raw) {
        if (raw == nullptr) {
            return;
        }
        typename Release::block block{};
        Release::bind(block, std::tuple{raw});
        qv::call(handle, command_id(Release::function), block);
        try {
            quarn::internal::check_error(block.result);
        } catch (...) {
            throw_release_failed();
        }
    }

    template <typename Handle>
    static std::uint32_t refcount(const qv::call_handle& handle, Handle* raw) {
        return quarn::internal::get_info_scalar<std::uint32_t>(
            quarn::internal::raw_info_call<VersionIndex, CountInfo>(handle, raw), CountQuery);
    }

private:
    static consteval std::uint64_t command_id(qv::opencl_function function) {
        return qv::command_id<VersionIndex>(function);
    }
};

}  // namespace norvel::quarn::generic
