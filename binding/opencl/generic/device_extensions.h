// The device information that extensions add, asked through the version's ordinary device
// query, and the record one of them answers with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/export.h"

namespace norvel::quarn::generic {

// Where a device sits on its bus (cl_amd_device_topology): the 24-byte record the extension
// publishes. For type 1 (PCIe) the last three bytes of `data` are the bus, device and function.
struct NORVEL_QUARN_API amd_device_topology {
    std::uint32_t type;
    std::array<std::uint8_t, 20> data;
};
static_assert(sizeof(amd_device_topology) == 24);

}  // namespace norvel::quarn::generic
