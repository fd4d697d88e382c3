// One element of any data type as text, and the text of a node's elements.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "objects/data_types.h"
#include "properties/element_access.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

// Writes the binary16 value in the bits as a double is written.
std::ostream& print_half(std::ostream& stream, std::uint16_t bits);

// Writes a byte as one character when it is printable ASCII (0x20-0x7E), else as \xNN, so
// that binaries put no NULs or stray bytes into tree texts.
std::ostream& print_byte(std::ostream& stream, unsigned char byte);

// Writes one lane as its scalar is written: bytes as characters, integers in decimal, half and
// float widened to double.
template <lane_type Lane>
std::ostream& print_lane(std::ostream& stream, lane_value_t<Lane> value) {
    if constexpr (Lane == lane_type::uint8 || Lane == lane_type::int8) {
        return print_byte(stream, static_cast<unsigned char>(value));
    } else if constexpr (Lane == lane_type::half) {
        return print_half(stream, value);
    } else if constexpr (Lane == lane_type::float32) {
        return stream << static_cast<double>(value);
    } else {
        return stream << value;
    }
}

// Writes "{", the value lanes separated by ", ", and "}"; a padding lane is never written.
template <lane_type Lane, std::uint64_t Width>
std::ostream& print_vector(std::ostream& stream, const vector_value<Lane, Width>& vector) {
    stream << '{';
    for (std::uint64_t i = 0; i < Width; ++i) {
        if (i != 0) {
            stream << ", ";
        }
        print_lane<Lane>(stream, vector.lanes[i]);
    }
    return stream << '}';
}

// Element index of the array at data, of type code, as text; the index is not checked.
std::string element_to_string(const void* data, property_data_type code, std::uint64_t index);

// Element index of the node's values as text; throws std::out_of_range past the last one.
std::string element_string_at(const property_base& node, std::uint64_t index);

}  // namespace norvel::talvo::library
