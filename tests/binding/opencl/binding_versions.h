// The six version namespaces as the binding's tests see them: one descriptor each, naming its
// classes and functions, so that a typed test can run over all of them.
#pragma once

#include <vector>

#include "common/info_functions.h"
#include "common/info_shapes.h"
#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_1_0/platform.h"
#include "opencl/opencl_1_1/device_discovery.h"
#include "opencl/opencl_1_1/platform.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_1_2/platform.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_0/platform.h"
#include "opencl/opencl_2_1/device_discovery.h"
#include "opencl/opencl_2_1/platform.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "opencl/opencl_2_2/platform.h"

namespace norvel::test {

// Namespace: the version's namespace; Index: 0 to 5; presented: the layer's version text.
#define NORVEL_TEST_BINDING_VERSION(Namespace, Index, Text)                                      \
    struct Namespace##_version {                                                                 \
        static constexpr int index = Index;                                                      \
        static constexpr const char* presented = Text;                                           \
        using device = quarn::Namespace::device;                                                 \
        using platform = quarn::Namespace::platform;                                             \
        using take_ownership = quarn::Namespace::internal::take_ownership;                       \
        using create_reference = quarn::Namespace::internal::create_reference;                   \
        static std::vector<device> all_devices() { return quarn::Namespace::get_all_devices(); } \
        static device create(const qv::call_handle& h, _qv_cl_device_id* raw) {                  \
            return quarn::Namespace::raw::create_device(h, raw);                                 \
        }                                                                                        \
        static platform create(const qv::call_handle& h, _qv_cl_platform_id* raw) {              \
            return quarn::Namespace::raw::create_platform(h, raw);                               \
        }                                                                                        \
        static _qv_cl_device_id* raw_of(const device& d) {                                       \
            return quarn::Namespace::raw::get_raw_device_id(d);                                  \
        }                                                                                        \
        static _qv_cl_platform_id* raw_of(const platform& p) {                                   \
            return quarn::Namespace::raw::get_raw_platform_id(p);                                \
        }                                                                                        \
        /* The platform of a device, read straight through the device info query. */             \
        static _qv_cl_platform_id* raw_platform_of(const device& d) {                            \
            return quarn::internal::get_info_scalar<_qv_cl_platform_id*>(                        \
                quarn::internal::raw_info_call<Index, quarn::internal::device_info>(             \
                    quarn::Namespace::raw::get_call_handle(d), raw_of(d)),                       \
                0x1031 /* CL_DEVICE_PLATFORM */);                                                \
        }                                                                                        \
    };

NORVEL_TEST_BINDING_VERSION(opencl_1_0, 0, "1.0")
NORVEL_TEST_BINDING_VERSION(opencl_1_1, 1, "1.1")
NORVEL_TEST_BINDING_VERSION(opencl_1_2, 2, "1.2")
NORVEL_TEST_BINDING_VERSION(opencl_2_0, 3, "2.0")
NORVEL_TEST_BINDING_VERSION(opencl_2_1, 4, "2.1")
NORVEL_TEST_BINDING_VERSION(opencl_2_2, 5, "2.2")

#undef NORVEL_TEST_BINDING_VERSION

}  // namespace norvel::test
