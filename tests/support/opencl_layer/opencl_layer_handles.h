// Handle values of the layer's scripted mode, shared by the layer and the tests that check them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace norvel::test::opencl_layer_handles {

// What a scripted function that returns a handle or pointer returns unless configured:
// distinct per function (row = position in opencl_layer_functions.def), never dereferenced.
constexpr std::uint64_t fake_handle(std::size_t row) {
    return 0xFA4E0000u + row * 0x100u;
}

// Scripted platforms and devices, both numbered from 0.
constexpr std::uint64_t platform(std::size_t platform_index) {
    return 0x91000000u + (platform_index + 1) * 0x10000u;
}
constexpr std::uint64_t device(std::size_t platform_index, std::size_t device_index) {
    return platform(platform_index) + (device_index + 1) * 0x100u;
}

}  // namespace norvel::test::opencl_layer_handles
