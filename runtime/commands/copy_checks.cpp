/*
 * Implements the shared copy operand tests by forwarding each typed overload of
 * check_same_data_type and check_copy_capacity to one local template, so the device-to-host,
 * host-to-device and device-to-device pairings share a single body. Each test throws
 * std::logic_error at the first failed condition and returns nothing when the operands pass.
 */
#include "commands/copy_checks.h"

#include <stdexcept>

namespace norvel::talvo::library::device_ir {
namespace {

template <typename Source, typename Destination>
void same_type(const Source& source, const Destination& destination) {
    // Compares the type codes from get_type on each side; any difference throws, even when the two
    // types have the same element size.
    if (source.get_type() != destination.get_type())
        throw std::logic_error("Memory allocations do not have the same data type.");
}

template <typename Source, typename Destination>
void capacity(const Source& source, std::uint64_t source_start, const Destination& destination,
              std::uint64_t destination_start, std::uint64_t count) {
    // The source is tested before the destination, so when both ranges overflow, the source
    // message is the one thrown. Example: start 8, count 4, size 10 fails because 8 > 10 - 4.
    if (!range_inside(source_start, count, source.get_size()))
        throw std::logic_error("Copy operation would overflow source capacity.");
    if (!range_inside(destination_start, count, destination.get_size()))
        throw std::logic_error("Copy operation would overflow destination capacity.");
}

}  // namespace

void check_same_data_type(const device_memory& source, const host_memory& destination) {
    same_type(source, destination);
}
void check_same_data_type(const host_memory& source, const device_memory& destination) {
    same_type(source, destination);
}
void check_same_data_type(const device_memory& source, const device_memory& destination) {
    same_type(source, destination);
}

void check_copy_capacity(const device_memory& source, std::uint64_t source_start,
                         const host_memory& destination, std::uint64_t destination_start,
                         std::uint64_t count) {
    capacity(source, source_start, destination, destination_start, count);
}
void check_copy_capacity(const host_memory& source, std::uint64_t source_start,
                         const device_memory& destination, std::uint64_t destination_start,
                         std::uint64_t count) {
    capacity(source, source_start, destination, destination_start, count);
}
void check_copy_capacity(const device_memory& source, std::uint64_t source_start,
                         const device_memory& destination, std::uint64_t destination_start,
                         std::uint64_t count) {
    capacity(source, source_start, destination, destination_start, count);
}

}  // namespace norvel::talvo::library::device_ir
