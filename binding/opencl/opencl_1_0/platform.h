// An OpenCL 1.0 platform.
#pragma once

#include "opencl/generic/platform.h"
#include "opencl/generic/raw.h"
#include "opencl/opencl_1_0/version.h"

namespace norvel::quarn {

// Declared extern so that each file including this header uses one explicit instantiation made
// elsewhere instead of instantiating these two templates itself.
extern template class generic::wrapper<opencl_1_0::traits, generic::platform_kind>;
extern template class generic::platform<opencl_1_0::traits>;

namespace opencl_1_0 {

class NORVEL_QUARN_API platform final : public generic::platform<traits> {
public:
    using generic::platform<traits>::platform;
};

namespace raw {
using generic::raw::get_call_handle;
using generic::raw::refcount;
using generic::raw::release;
using generic::raw::retain;

inline _qv_cl_platform_id* get_raw_platform_id(const platform& p) noexcept {
    return generic::raw::get_raw_handle(p);
}

// Passes the create_reference tag, not take_ownership, to choose the constructor overload that
// wraps a raw platform id on the given call handle.
inline platform create_platform(const qv::call_handle& call_handle, _qv_cl_platform_id* raw) {
    return platform(call_handle, raw, internal::create_reference{});
}
}  // namespace raw

}  // namespace opencl_1_0
}  // namespace norvel::quarn
