// Reversal of the byte order of typed elements in place, for data moving between a host and a
// device of the other byte order.
#pragma once

#include <cstdint>

#include "objects/data_types.h"

namespace norvel::talvo::library {

// Reverses each lane of elements first to first + count - 1 of the buffer, keeping the lane
// order; text, booleans and 8-bit lanes stay as they are, and the padding lane of a 3-lane
// vector carries no value. Converting twice restores every value. An invalid code throws
// std::logic_error "Unhandled type." even for a count of 0. The buffer must hold first + count
// elements.
void swap_element_bytes(void* buffer, property_data_type type, std::uint64_t first,
                        std::uint64_t count);

}  // namespace norvel::talvo::library
