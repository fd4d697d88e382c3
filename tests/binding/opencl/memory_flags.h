// The memory flags the binding's tests make their memory objects with.
#pragma once

#include <cstdint>

namespace norvel::test {

inline constexpr std::uint64_t read_write = 0x1;        // CL_MEM_READ_WRITE
inline constexpr std::uint64_t use_host_pointer = 0x8;  // CL_MEM_USE_HOST_PTR

}  // namespace norvel::test
