// The version namespaces as the binding's tests see them: one descriptor each (opencl_1_2_version,
// ...), over the shared one of opencl_versions.h, naming its classes and functions, so that a
// typed test can run over all of them.
#pragma once

#include <vector>

#include "common/info_functions.h"
#include "common/info_shapes.h"
#include "opencl/opencl_1_0/platform.h"
#include "opencl/opencl_1_1/platform.h"
#include "opencl/opencl_1_2/platform.h"
#include "opencl/opencl_2_0/platform.h"
#include "opencl/opencl_2_1/platform.h"
#include "opencl/opencl_2_2/platform.h"
#include "opencl_versions.h"

namespace norvel::test {

// Stamps out one descriptor per version. Each inherits the shared opencl_version for that
// version's traits and adds aliases and static wrappers. Typed tests can then create, unwrap and
// inspect devices and platforms through TypeParam alone, without naming the version's namespace.
// The two create overloads and the two raw_of overloads are picked by argument type.
// raw_platform_of does not go through the device class. It issues a device info query with the
// descriptor's index and the device's own call handle, then reads one pointer-sized scalar from
// the answer.
#define NORVEL_TEST_BINDING_VERSION(version)                                              \
    struct opencl_##version##_version : opencl_version<quarn::opencl_##version::traits> { \
        using device = quarn::opencl_##version::device;                                   \
        using platform = quarn::opencl_##version::platform;                               \
        using take_ownership = quarn::opencl_##version::internal::take_ownership;         \
        using create_reference = quarn::opencl_##version::internal::create_reference;     \
        static device create(const qv::call_handle& h, _qv_cl_device_id* raw) {           \
            return quarn::opencl_##version::raw::create_device(h, raw);                   \
        }                                                                                 \
        static platform create(const qv::call_handle& h, _qv_cl_platform_id* raw) {       \
            return quarn::opencl_##version::raw::create_platform(h, raw);                 \
        }                                                                                 \
        static _qv_cl_device_id* raw_of(const device& d) {                                \
            return quarn::opencl_##version::raw::get_raw_device_id(d);                    \
        }                                                                                 \
        static _qv_cl_platform_id* raw_of(const platform& p) {                            \
            return quarn::opencl_##version::raw::get_raw_platform_id(p);                  \
        }                                                                                 \
        /* The platform of a device, read straight through the device info query. */      \
        static _qv_cl_platform_id* raw_platform_of(const device& d) {                     \
            return quarn::internal::get_info_scalar<_qv_cl_platform_id*>(                 \
                quarn::internal::raw_info_call<index, quarn::internal::device_info>(      \
                    quarn::opencl_##version::raw::get_call_handle(d), raw_of(d)),         \
                0x1031 /* CL_DEVICE_PLATFORM */);                                         \
        }                                                                                 \
    };
// Expands the macro once per version, which gives the opencl_1_0_version to opencl_2_2_version
// descriptors that the tests use.
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TEST_BINDING_VERSION)
#undef NORVEL_TEST_BINDING_VERSION

}  // namespace norvel::test
