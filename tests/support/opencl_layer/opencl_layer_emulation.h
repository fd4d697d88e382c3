// Values of the layer's emulation that tests check against.
#pragma once

#include <cstddef>
#include <cstdint>

namespace norvel::test {

// The emulated device clock runs one hour ahead of the host clock, so that a test can tell
// the two timestamps of one reading apart.
inline constexpr std::uint64_t emulated_device_clock_offset = 3'600'000'000'000;

// clGetKernelInfoAMD answers each of its parameters 1 to 13 with a value of its own.
inline constexpr std::uint32_t first_amd_kernel_info = 1;
inline constexpr std::uint32_t last_amd_kernel_info = 13;
constexpr std::uint64_t emulated_amd_kernel_info(std::uint32_t param) {
    return 1000 + param;
}

// clGetKernelSubGroupInfoKHR splits the work-items of a work-group into sub-groups of this
// size: the largest sub-group holds at most this many, the count rounds up.
inline constexpr std::size_t emulated_sub_group_size = 8;

// clReportLiveObjectsAltera reports a tracked platform itself, under this type name, with a
// reference count of 1.
inline constexpr const char* emulated_live_object_type = "cl_platform_id";

}  // namespace norvel::test
