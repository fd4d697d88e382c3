// Typed access to one element of an array of any data type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

#include "objects/data_types.h"

namespace norvel::talvo::library {

// The C++ type of one lane, in the order of lane_type; a half lane is its 16 bits.
template <lane_type Lane>
using lane_value_t =
    std::tuple_element_t<static_cast<std::size_t>(Lane),
                         std::tuple<char, std::uint32_t, std::uint8_t, std::int8_t, std::uint16_t,
                                    std::int16_t, std::uint32_t, std::int32_t, std::uint64_t,
                                    std::int64_t, std::uint16_t, float, double>>;

// One vector element with all its stored lanes; a 3-lane vector carries its padding lane.
template <lane_type Lane, std::uint64_t Width>
struct vector_value {
    lane_value_t<Lane> lanes[Width == 3 ? 4 : Width];
};

namespace detail {

template <property_data_type Code>
consteval auto element_type_of() {
    constexpr data_type_info row = data_type_of(Code);
    if constexpr (row.lane == lane_type::character) {
        return std::type_identity<std::string>{};
    } else if constexpr (row.lane == lane_type::boolean) {
        return std::type_identity<bool>{};
    } else if constexpr (row.lanes == 1) {
        return std::type_identity<lane_value_t<row.lane>>{};
    } else {
        return std::type_identity<vector_value<row.lane, row.lanes>>{};
    }
}

}  // namespace detail

// std::string for code 1, bool for 2, the lane type for the other scalars, a vector_value for
// the vectors.
template <property_data_type Code>
requires(is_valid_data_type(Code)) using element_type =
    typename decltype(detail::element_type_of<Code>())::type;

// A copy of element index of the array at data, whose type the caller states as code; throws
// when that is not this getter's code. The index is not checked. A string array is an array
// of pointers to C strings, as property values hold it.
template <property_data_type Code>
requires(is_valid_data_type(Code)) element_type<Code> get_element(const void* data,
                                                                  property_data_type code,
                                                                  std::uint64_t index) {
    if (!is_valid_data_type(code)) {
        throw std::runtime_error("Unhandled case.");
    }
    if (code != Code) {
        throw std::logic_error("Mismatch between expected data type and provided data type.");
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if constexpr (data_type_of(Code).lane == lane_type::character) {
        const char* text = nullptr;
        std::memcpy(&text, bytes + index * sizeof text, sizeof text);
        return std::string(text);
    } else if constexpr (data_type_of(Code).lane == lane_type::boolean) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes + index * sizeof word, sizeof word);
        return word != 0;
    } else {
        constexpr std::uint64_t size = data_type_of(Code).element_size();
        static_assert(sizeof(element_type<Code>) == size);
        element_type<Code> element;
        std::memcpy(&element, bytes + index * size, size);
        return element;
    }
}

}  // namespace norvel::talvo::library
