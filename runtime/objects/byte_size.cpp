/*
 * Multiplies one element's size by a count and refuses any product that does not fit in 64 bits.
 */
#include "objects/byte_size.h"

#include <stdexcept>

#include "objects/data_types.h"

namespace norvel::talvo::library {

std::uint64_t byte_size(std::uint64_t type, std::uint64_t count) {
    std::uint64_t bytes = 0;
    // element_size throws first for an invalid type; for example, double8 is 64 bytes, and 64 ×
    // 2^58 overflows.
    if (__builtin_mul_overflow(element_size(type), count, &bytes))
        throw std::length_error("The size in bytes of the memory does not fit in 64 bits.");
    return bytes;
}

}  // namespace norvel::talvo::library
