// The platform class of every version, written once. OpenCL does not count platform
// references: copies share the call handle and repeat the raw handle, and nothing is ever
// retained or released.
#pragma once

#include "opencl/generic/reference_counting.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

struct NORVEL_QUARN_API platform_kind {
    using handle_type = _qv_cl_platform_id;
    using counting = not_reference_counted<_qv_cl_platform_id>;
    static constexpr const char* destructor_text = nullptr;
};

template <typename Traits>
class NORVEL_QUARN_API platform : public wrapper<Traits, platform_kind> {
public:
    using wrapper<Traits, platform_kind>::wrapper;
};

}  // namespace norvel::quarn::generic
