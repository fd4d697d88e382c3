// Values of the layer's emulation that tests check against.
#pragma once

#include <cstdint>

namespace norvel::test {

// The emulated device clock runs one hour ahead of the host clock, so that a test can tell
// the two timestamps of one reading apart.
inline constexpr std::uint64_t emulated_device_clock_offset = 3'600'000'000'000;

}  // namespace norvel::test
