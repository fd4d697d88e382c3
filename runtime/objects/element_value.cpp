/*
 * Copies exactly one element's bytes from a caller's pointer into a vector the caller then owns.
 */
#include "objects/element_value.h"

#include <stdexcept>

#include "objects/data_types.h"

namespace norvel::talvo::library {

std::vector<std::byte> copy_element_value(const void* value, std::uint64_t type) {
    // The size is taken before the null check, so an invalid type is reported first; for example,
    // float3 copies 16 bytes, padding included.
    const std::uint64_t size = element_size(type);
    if (value == nullptr) {
        throw std::logic_error(
            "NULL pointer provided as a pointer to a value, but the data type has a non-zero "
            "size.");
    }
    const auto* bytes = static_cast<const std::byte*>(value);
    return std::vector<std::byte>(bytes, bytes + size);
}

}  // namespace norvel::talvo::library
