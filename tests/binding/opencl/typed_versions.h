// The version descriptors of binding_versions.h as GoogleTest type lists, for typed tests
// over every version or over the versions that have a feature.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "binding_versions.h"

namespace norvel::test {

#define NORVEL_TEST_BINDING_VERSION(version) opencl_##version##_version
using all_versions = ::testing::Types<NORVEL_QUARN_VERSION_LIST(NORVEL_TEST_BINDING_VERSION)>;
#undef NORVEL_TEST_BINDING_VERSION
// Sub-devices come with OpenCL 1.2, the device and host timers with 2.1.
using partitioning_versions = ::testing::Types<opencl_1_2_version, opencl_2_0_version,
                                               opencl_2_1_version, opencl_2_2_version>;
using timer_versions = ::testing::Types<opencl_2_1_version, opencl_2_2_version>;

// The affinity-domain type of a version with sub-devices.
template <typename Version>
struct affinity_domain_of;
template <>
struct affinity_domain_of<opencl_1_2_version> {
    using type = quarn::opencl_1_2::device_affinity_domain;
};
template <>
struct affinity_domain_of<opencl_2_0_version> {
    using type = quarn::opencl_2_0::device_affinity_domain;
};
template <>
struct affinity_domain_of<opencl_2_1_version> {
    using type = quarn::opencl_2_1::device_affinity_domain;
};
template <>
struct affinity_domain_of<opencl_2_2_version> {
    using type = quarn::opencl_2_2::device_affinity_domain;
};

}  // namespace norvel::test
