// Definitions of the device-information extensions. Included only by the compiled part of
// each version's device_extensions family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/info_shapes.h"
#include "common/string_helpers.h"
#include "opencl/generic/device_extensions.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"

namespace norvel::quarn::generic::extensions {

// The whole 24-byte record is read as a single scalar through the device's ordinary info call, in
// the layout that amd_device_topology fixes.
template <typename Device>
amd_device_topology get_device_topology(const Device& device) {
    return quarn::internal::get_info_scalar<amd_device_topology>(info_call(device),
                                                                 cl::device_topology_amd);
}

// The reading is returned as a signed 32-bit value with no conversion applied.
template <typename Device>
std::int32_t get_device_temperature(const Device& device) {
    return quarn::internal::get_info_scalar<std::int32_t>(info_call(device),
                                                          cl::device_core_temperature_altera);
}

// Works for any query whose answer is a string: the answer is split on spaces, so an answer of "a
// b" yields {"a", "b"}.
template <typename Device>
std::vector<std::string> get_words(const Device& device, std::uint32_t query) {
    return quarn::internal::split_space(quarn::internal::get_info_string(info_call(device), query));
}

}  // namespace norvel::quarn::generic::extensions
