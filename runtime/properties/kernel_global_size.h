// The largest global work size of a kernel, as its tree's MAX_GLOBAL_WORK_SIZE and the
// runtime's launches use it: what the device's addresses can count, unless OpenCL knows better
// for the kernel (a custom device, or a builtin kernel, from OpenCL 1.2 on).
#pragma once

#include <array>
#include <cstdint>

namespace norvel::talvo::library {

// Three times 2^32 - 1 for 32 bits, three times 2^64 - 1 for 64; any other count throws
// std::runtime_error "Expected the number of address bits for the device to be 32 or 64, but
// read " and the count.
std::array<std::uint64_t, 3> global_size_for_address_bits(std::uint32_t address_bits);

// Kernel and Device of one binding version. From 1.2 on, the kernel's own global work size when
// the device is a custom device or the kernel comes from its device's builtin program; else,
// and always before 1.2, global_size_for_address_bits of the device. Binding failures pass
// through unchanged.
template <typename Kernel, typename Device>
std::array<std::uint64_t, 3> kernel_max_global_size(const Kernel& kernel, const Device& device,
                                                    bool of_builtin_program) {
    if constexpr (requires { kernel.max_global_work_size(device); }) {
        if (device.is_type_custom() || of_builtin_program) {
            return kernel.max_global_work_size(device);
        }
    }
    return global_size_for_address_bits(device.address_bits());
}

}  // namespace norvel::talvo::library
