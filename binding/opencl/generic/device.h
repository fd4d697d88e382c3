// The device class of every version, written once. Each version namespace derives its own
// `device` from device<its traits>; getters that only some versions have carry a
// requires-clause on Traits.
#pragma once

#include <type_traits>

#include "common/info_functions.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

inline constexpr std::uint32_t device_reference_count_query = 0x1047;  // CL_DEVICE_REFERENCE_COUNT

template <typename Traits>
struct NORVEL_QUARN_API device_kind {
    using handle_type = _qv_cl_device_id;
    using counting = std::conditional_t<
        Traits::devices_are_reference_counted,
        reference_counted<
            Traits::index,
            quarn::internal::function_binding<qv::opencl_function::clRetainDevice,
                                              &qv::argument_blocks::clRetainDevice::device>,
            quarn::internal::function_binding<qv::opencl_function::clReleaseDevice,
                                              &qv::argument_blocks::clReleaseDevice::device>,
            quarn::internal::device_info, device_reference_count_query>,
        not_reference_counted<_qv_cl_device_id>>;
    static constexpr const char* destructor_text = "Exception caught in device::~device().";
};

template <typename Traits>
class NORVEL_QUARN_API device : public wrapper<Traits, device_kind<Traits>> {
public:
    using wrapper<Traits, device_kind<Traits>>::wrapper;
};

}  // namespace norvel::quarn::generic
