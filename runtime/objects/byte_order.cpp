#include "objects/byte_order.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace norvel::talvo::library {
namespace {

// Text and booleans have no byte order to convert, whatever their width.
bool has_byte_order(lane_type lane) {
    return lane != lane_type::character && lane != lane_type::boolean && lane_bytes(lane) > 1;
}

}  // namespace

void swap_element_bytes(void* buffer, property_data_type type, std::uint64_t first,
                        std::uint64_t count) {
    if (!is_valid_data_type(type))
        throw std::logic_error("Unhandled type.");
    const data_type_info& info = data_type_of(type);
    if (!has_byte_order(info.lane))
        return;
    const std::uint64_t width = lane_bytes(info.lane);
    // Every stored lane, padding included: one pass with no per-element branch.
    const std::uint64_t lanes = count * info.stored_lanes();
    std::byte* lane = static_cast<std::byte*>(buffer) + first * info.element_size();
    for (std::uint64_t i = 0; i < lanes; ++i, lane += width)
        std::reverse(lane, lane + width);
}

}  // namespace norvel::talvo::library
