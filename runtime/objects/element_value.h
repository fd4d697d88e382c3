// One element of a data type copied out of the application's memory: the value of a kernel
// argument or of a specialization constant, in host byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvel::talvo::library {

// Checks the type first ("Unsupported type."), then the pointer (every valid type has a
// non-zero size, so null is refused), both std::logic_error; then copies one element.
std::vector<std::byte> copy_element_value(const void* value, std::uint64_t type);

}  // namespace norvel::talvo::library
