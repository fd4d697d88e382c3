// The platform class of every version, written once. OpenCL does not count platform
// references: copies share the call handle and repeat the raw handle, and nothing is ever
// retained or released. The getters come from platform_getters.def.
#pragma once

#include <vector>

#include "common/info_functions.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

struct NORVEL_QUARN_API platform_kind {
    using handle_type = _qv_cl_platform_id;
    using info = quarn::internal::platform_info;
    using counting = not_reference_counted<_qv_cl_platform_id>;
    static constexpr const char* destructor_text = nullptr;
};

template <typename Traits>
class NORVEL_QUARN_API platform : public wrapper<Traits, platform_kind> {
public:
    using wrapper<Traits, platform_kind>::wrapper;

    // Every getter asks OpenCL anew; nothing is cached.
#define NORVEL_PLATFORM_GETTER(getter, query_name, query, shape, first, last) \
    shape_result<shapes::shape, Traits> getter() const requires present_in<Traits, first, last>;
#include "opencl/generic/platform_getters.def"

    // The platform's devices of every type, in OpenCL's order, neither retained nor wrapped.
    // A platform without devices raises device_not_found.
    std::vector<_qv_cl_device_id*> get_raw_devices() const;
};

}  // namespace norvel::quarn::generic
