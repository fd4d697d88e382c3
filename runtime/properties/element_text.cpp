// Element text: every code is written by the one function instantiated for it.
#include "properties/element_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace norvel::talvo::library {
namespace {

// Lanes written in decimal exactly as a stream in its default state writes them.
constexpr bool decimal_lane(lane_type lane) {
    // Byte lanes are left out because print_byte writes them as characters or \xNN. Half, float
    // and double are left out because std::to_string writes fixed six decimals, which differs from
    // a stream's default form.
    return lane == lane_type::uint16 || lane == lane_type::int16 || lane == lane_type::uint32 ||
           lane == lane_type::int32 || lane == lane_type::uint64 || lane == lane_type::int64;
}

// The element is read with its type fixed at compile time, so get_element's code check always
// passes here. Each branch takes the cheapest way to the same text.
template <property_data_type Code>
std::string element_text(const void* data, std::uint64_t index) {
    constexpr data_type_info row = data_type_of(Code);
    const element_type<Code> element = get_element<Code>(data, Code, index);
    // Texts, truth values and integers need no stream, which a whole tree would otherwise
    // make for every element; the text is the same.
    if constexpr (row.lane == lane_type::character) {
        return element;
    } else if constexpr (row.lane == lane_type::boolean) {
        return element ? "true" : "false";
    } else if constexpr (row.lanes == 1 && decimal_lane(row.lane)) {
        return std::to_string(element);
    } else {
        std::stringstream stream;
        // Numbers are written the same whatever global locale the application set.
        stream.imbue(std::locale::classic());
        if constexpr (row.lanes == 1) {
            print_lane<row.lane>(stream, element);
        } else {
            // Writes every value lane as its scalar would be written, e.g. a 3-lane float vector
            // as "{1, 2.5, 0}" with its padding lane skipped.
            print_vector(stream, element);
        }
        return stream.str();
    }
}

using element_text_function = std::string (*)(const void*, std::uint64_t);

template <std::size_t... Index>
constexpr std::array<element_text_function, sizeof...(Index)> element_text_table(
    std::index_sequence<Index...>) {
    // Codes start at 1, so the sequence 0..N-1 becomes the writers of codes 1..N; entry 0 is
    // element_text<1>, the string writer.
    return {&element_text<Index + 1>...};
}

// Entry code - 1 writes code.
constexpr auto element_texts = element_text_table(std::make_index_sequence<last_data_type>{});

}  // namespace

// Decodes IEEE binary16: bit 15 is the sign, bits 10-14 the exponent, bits 0-9 the mantissa.
std::ostream& print_half(std::ostream& stream, std::uint16_t bits) {
    const bool negative = (bits & 0x8000) != 0;
    const int exponent = (bits >> 10) & 0x1F;
    const int mantissa = bits & 0x3FF;
    float value = 0.0F;
    if (exponent == 31) {
        value = mantissa == 0 ? std::numeric_limits<float>::infinity()
                              : std::numeric_limits<float>::quiet_NaN();
    } else if (exponent == 0) {
        // Subnormal: the mantissa counts units of 2^-24, e.g. bits 0x0001 give 2^-24.
        value = std::scalbnf(static_cast<float>(mantissa), -24);
    } else {
        // Normal: 1024 restores the implicit leading one, and the exponent bias of 15 plus 10
        // mantissa bits gives 25. For example, 0x3C00 has exponent 15 and mantissa 0, so 1024 ×
        // 2^-10 = 1.
        value = std::scalbnf(static_cast<float>(mantissa + 1024), exponent - 25);
    }
    // copysign keeps the sign of zero too, so 0x8000 writes -0.
    return stream << static_cast<double>(std::copysign(value, negative ? -1.0F : 1.0F));
}

std::ostream& print_byte(std::ostream& stream, unsigned char byte) {
    if (byte >= 0x20 && byte <= 0x7E) {
        return stream << static_cast<char>(byte);
    }
    // Four characters of "\xNN" plus the terminator.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
    return stream << escaped;
}

std::string element_to_string(const void* data, property_data_type code, std::uint64_t index) {
    if (!is_valid_data_type(code)) {
        throw std::runtime_error("Unhandled case.  Report a bug.");
    }
    // The code is checked first, so code - 1 is within the table.
    return element_texts[code - 1](data, index);
}

std::string element_string_at(const property_base& node, std::uint64_t index) {
    node.check_has_data();
    const std::uint64_t count = node.num_elements();
    // Unlike element_to_string, this checks the index against the node's own count.
    if (index >= count) {
        throw std::out_of_range("Attempting to access element index " + std::to_string(index) +
                                " of the property but only " + std::to_string(count) +
                                " elements exist.");
    }
    return element_to_string(node.data(), node.data_type(), index);
}

}  // namespace norvel::talvo::library
