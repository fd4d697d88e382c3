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

namespace norvel::quarn::generic::extensions {

inline constexpr std::uint32_t device_topology_query = 0x4037;       // CL_DEVICE_TOPOLOGY_AMD
inline constexpr std::uint32_t device_temperature_query = 0x40F3;    // core temperature, Altera
inline constexpr std::uint32_t device_spir_versions_query = 0x40E0;  // CL_DEVICE_SPIR_VERSIONS
inline constexpr std::uint32_t device_il_versions_query = 0x105B;    // CL_DEVICE_IL_VERSION_KHR
inline constexpr std::uint32_t intermediate_binary_type = 0x40E1;    // cl_khr_spir's binary type

template <typename Device>
amd_device_topology get_device_topology(const Device& device) {
    return quarn::internal::get_info_scalar<amd_device_topology>(info_call(device),
                                                                 device_topology_query);
}

template <typename Device>
std::int32_t get_device_temperature(const Device& device) {
    return quarn::internal::get_info_scalar<std::int32_t>(info_call(device),
                                                          device_temperature_query);
}

template <typename Device>
std::vector<std::string> get_words(const Device& device, std::uint32_t query) {
    return quarn::internal::split_space(quarn::internal::get_info_string(info_call(device), query));
}

}  // namespace norvel::quarn::generic::extensions
