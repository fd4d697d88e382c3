// The integer square and cube roots that spread a largest work-group size over two or three
// dimensions: loops of fixed length, exact floors for every 64-bit value, no floating point.
#pragma once

#include <cstdint>

namespace norvel::talvo::library {

constexpr std::uint64_t integer_square_root(std::uint64_t value) {
    std::uint64_t root = 0;
    std::uint64_t bit = std::uint64_t{1} << 62;
    for (int step = 0; step < 32; ++step) {
        const std::uint64_t trial = root | bit;
        root >>= 1;
        if (trial <= value) {
            value -= trial;
            root |= bit;
        }
        bit >>= 2;
    }
    return root;
}

// Arithmetic wraps modulo 2^64; a shifted trial that lost bits is too large by definition.
constexpr std::uint64_t integer_cube_root(std::uint64_t value) {
    std::uint64_t root = 0;
    for (int shift = 63; shift >= 0; shift -= 3) {
        root *= 2;
        const std::uint64_t trial = 3 * root * (root + 1) + 1;
        const std::uint64_t shifted = trial << shift;
        if (shifted <= value && (shifted >> shift) == trial) {
            value -= shifted;
            root += 1;
        }
    }
    return root;
}

}  // namespace norvel::talvo::library
