// The global size that a device's addresses can count.
#include "properties/kernel_global_size.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace norvel::talvo::library {

// Only 32 and 64 are accepted. Each dimension gets the largest value that width holds, e.g.
// 4294967295 for 32 bits.
std::array<std::uint64_t, 3> global_size_for_address_bits(std::uint32_t address_bits) {
    if (address_bits == 32) {
        constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
        return {most, most, most};
    }
    if (address_bits == 64) {
        constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        return {most, most, most};
    }
    // Any other count, including 0, reaches this throw.
    throw std::runtime_error(
        "Expected the number of address bits for the device to be 32 or 64, but read " +
        std::to_string(address_bits));
}

}  // namespace norvel::talvo::library
