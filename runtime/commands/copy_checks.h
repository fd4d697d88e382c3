// The operand tests that the buffer copy commands of every OpenCL version share: both ends of a
// copy hold one data type, and both ranges lie inside their memory objects. Positions and
// counts are in elements.
#pragma once

#include <cstdint>

#include "objects/device_memory.h"
#include "objects/host_memory.h"

namespace norvel::talvo::library::device_ir {

// std::logic_error "Memory allocations do not have the same data type." when the codes differ.
void check_same_data_type(const device_memory& source, const host_memory& destination);
void check_same_data_type(const host_memory& source, const device_memory& destination);
void check_same_data_type(const device_memory& source, const device_memory& destination);

// The source range first ("Copy operation would overflow source capacity."), then the
// destination's ("... destination capacity."); a range ending at the size fits, and a start
// plus count beyond 64 bits does not wrap into a fit.
void check_copy_capacity(const device_memory& source, std::uint64_t source_start,
                         const host_memory& destination, std::uint64_t destination_start,
                         std::uint64_t count);
void check_copy_capacity(const host_memory& source, std::uint64_t source_start,
                         const device_memory& destination, std::uint64_t destination_start,
                         std::uint64_t count);
void check_copy_capacity(const device_memory& source, std::uint64_t source_start,
                         const device_memory& destination, std::uint64_t destination_start,
                         std::uint64_t count);

// Whether elements start to start + count - 1 lie inside size elements, without overflow.
constexpr bool range_inside(std::uint64_t start, std::uint64_t count, std::uint64_t size) {
    return count <= size && start <= size - count;
}

}  // namespace norvel::talvo::library::device_ir
