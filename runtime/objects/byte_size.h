// Sizes in bytes of typed element arrays, refused when they do not fit in 64 bits: a wrapped
// size would get a too-small buffer that the next write overruns.
#pragma once

#include <cstdint>

namespace norvel::talvo::library {

// element_size(type) × count; an invalid type throws std::logic_error "Unsupported type.", a
// product above 64 bits std::length_error.
std::uint64_t byte_size(std::uint64_t type, std::uint64_t count);

}  // namespace norvel::talvo::library
