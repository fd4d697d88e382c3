// Every OpenCL version as the tests see it, from the binding's one list (opencl/versions.h):
// opencl_version<Traits> gives the version the test layer presents, its index, and the
// binding's device discovery of that version. The test descriptors of the
// binding and the runtime derive from it, one per version through NORVEL_QUARN_FOR_EACH_VERSION.
#pragma once

#include <string>
#include <vector>

#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_1_1/device_discovery.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_1/device_discovery.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "opencl/versions.h"

namespace norvel::test {

// The discovery function of the version's namespace.
template <typename Traits>
struct version_namespace;
#define NORVEL_TEST_VERSION_NAMESPACE(version)                                              \
    template <>                                                                             \
    struct version_namespace<quarn::opencl_##version::traits> {                             \
        static constexpr auto* get_all_devices = &quarn::opencl_##version::get_all_devices; \
    };
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TEST_VERSION_NAMESPACE)
#undef NORVEL_TEST_VERSION_NAMESPACE

template <typename Traits>
struct opencl_version {
    using traits = Traits;
    static constexpr int index = Traits::index;
    // The version text the test layer presents ("1.2").
    static constexpr const char* presented = Traits::number;

    static std::vector<typename Traits::device> all_devices() {
        return version_namespace<Traits>::get_all_devices();
    }
};

// The version texts the test layer presents, in the list's order: "1.0", ...
#define NORVEL_TEST_PRESENTED_VERSION(version) quarn::opencl_##version::traits::number
inline constexpr const char* presented_versions[] = {
    NORVEL_QUARN_VERSION_LIST(NORVEL_TEST_PRESENTED_VERSION)};
#undef NORVEL_TEST_PRESENTED_VERSION

// Names typed cases by the version's namespace: opencl_1_0, ...
struct version_names {
    template <typename Version>
    static std::string GetName(int) {
        return std::string("opencl_") + Version::presented[0] + "_" + Version::presented[2];
    }
};

}  // namespace norvel::test
