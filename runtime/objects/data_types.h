// The runtime's 68 data-type codes: one row per code, read for names, element sizes and the
// layout of one element.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace norvel::talvo::library {

// Codes 1 to 68; 0 and everything above 68 name no type.
using property_data_type = std::uint64_t;

// What one lane of an element holds.
enum class lane_type : std::uint8_t {
    character,  // one byte of text; a property value holds a pointer to a C string instead
    boolean,    // a 32-bit word, true when nonzero
    uint8,
    int8,
    uint16,
    int16,
    uint32,
    int32,
    uint64,
    int64,
    half,  // the 16 bits of an IEEE 754 binary16 value
    float32,
    float64,
};

constexpr std::uint64_t lane_bytes(lane_type lane) {
    switch (lane) {
    case lane_type::character:
    case lane_type::uint8:
    case lane_type::int8:
        return 1;
    case lane_type::uint16:
    case lane_type::int16:
    case lane_type::half:
        return 2;
    case lane_type::boolean:
    case lane_type::uint32:
    case lane_type::int32:
    case lane_type::float32:
        return 4;
    case lane_type::uint64:
    case lane_type::int64:
    case lane_type::float64:
        return 8;
    }
    return 0;
}

struct data_type_info {
    property_data_type code;
    std::string_view name;
    lane_type lane;
    std::uint64_t lanes;  // lanes of the value: 1 for a scalar

    // A 3-lane vector is stored as 4 lanes, the last one padding, as OpenCL lays it out.
    constexpr std::uint64_t stored_lanes() const { return lanes == 3 ? 4 : lanes; }
    constexpr std::uint64_t element_size() const { return lane_bytes(lane) * stored_lanes(); }
};

inline constexpr property_data_type last_data_type = 68;

// Scalars first, then the vectors: for each lane type in the order of the scalars 3 to 13,
// the widths 2, 3, 4, 8 and 16.
inline constexpr std::array<data_type_info, last_data_type> data_types{{
    {1, "string", lane_type::character, 1},   {2, "boolean", lane_type::boolean, 1},
    {3, "uint8_t", lane_type::uint8, 1},      {4, "int8_t", lane_type::int8, 1},
    {5, "uint16_t", lane_type::uint16, 1},    {6, "int16_t", lane_type::int16, 1},
    {7, "uint32_t", lane_type::uint32, 1},    {8, "int32_t", lane_type::int32, 1},
    {9, "uint64_t", lane_type::uint64, 1},    {10, "int64_t", lane_type::int64, 1},
    {11, "half", lane_type::half, 1},         {12, "float", lane_type::float32, 1},
    {13, "double", lane_type::float64, 1},    {14, "uint8v2_t", lane_type::uint8, 2},
    {15, "uint8v3_t", lane_type::uint8, 3},   {16, "uint8v4_t", lane_type::uint8, 4},
    {17, "uint8v8_t", lane_type::uint8, 8},   {18, "uint8v16_t", lane_type::uint8, 16},
    {19, "int8v2_t", lane_type::int8, 2},     {20, "int8v3_t", lane_type::int8, 3},
    {21, "int8v4_t", lane_type::int8, 4},     {22, "int8v8_t", lane_type::int8, 8},
    {23, "int8v16_t", lane_type::int8, 16},   {24, "uint16v2_t", lane_type::uint16, 2},
    {25, "uint16v3_t", lane_type::uint16, 3}, {26, "uint16v4_t", lane_type::uint16, 4},
    {27, "uint16v8_t", lane_type::uint16, 8}, {28, "uint16v16_t", lane_type::uint16, 16},
    {29, "int16v2_t", lane_type::int16, 2},   {30, "int16v3_t", lane_type::int16, 3},
    {31, "int16v4_t", lane_type::int16, 4},   {32, "int16v8_t", lane_type::int16, 8},
    {33, "int16v16_t", lane_type::int16, 16}, {34, "uint32v2_t", lane_type::uint32, 2},
    {35, "uint32v3_t", lane_type::uint32, 3}, {36, "uint32v4_t", lane_type::uint32, 4},
    {37, "uint32v8_t", lane_type::uint32, 8}, {38, "uint32v16_t", lane_type::uint32, 16},
    {39, "int32v2_t", lane_type::int32, 2},   {40, "int32v3_t", lane_type::int32, 3},
    {41, "int32v4_t", lane_type::int32, 4},   {42, "int32v8_t", lane_type::int32, 8},
    {43, "int32v16_t", lane_type::int32, 16}, {44, "uint64v2_t", lane_type::uint64, 2},
    {45, "uint64v3_t", lane_type::uint64, 3}, {46, "uint64v4_t", lane_type::uint64, 4},
    {47, "uint64v8_t", lane_type::uint64, 8}, {48, "uint64v16_t", lane_type::uint64, 16},
    {49, "int64v2_t", lane_type::int64, 2},   {50, "int64v3_t", lane_type::int64, 3},
    {51, "int64v4_t", lane_type::int64, 4},   {52, "int64v8_t", lane_type::int64, 8},
    {53, "int64v16_t", lane_type::int64, 16}, {54, "half2", lane_type::half, 2},
    {55, "half3", lane_type::half, 3},        {56, "half4", lane_type::half, 4},
    {57, "half8", lane_type::half, 8},        {58, "half16", lane_type::half, 16},
    {59, "float2", lane_type::float32, 2},    {60, "float3", lane_type::float32, 3},
    {61, "float4", lane_type::float32, 4},    {62, "float8", lane_type::float32, 8},
    {63, "float16", lane_type::float32, 16},  {64, "double2", lane_type::float64, 2},
    {65, "double3", lane_type::float64, 3},   {66, "double4", lane_type::float64, 4},
    {67, "double8", lane_type::float64, 8},   {68, "double16", lane_type::float64, 16},
}};

constexpr bool is_valid_data_type(property_data_type code) {
    return code >= 1 && code <= last_data_type;
}

// The row of a valid code; the caller has checked it.
constexpr const data_type_info& data_type_of(property_data_type code) {
    return data_types[code - 1];
}

// The code of a type name, for naming codes in code: data_type_named("uint64_t") is 9.
consteval property_data_type data_type_named(std::string_view name) {
    for (const data_type_info& row : data_types) {
        if (row.name == name) {
            return row.code;
        }
    }
    throw std::logic_error("No data type has this name.");
}

// Bytes of one element; throws std::logic_error "Unsupported type." for an invalid code.
std::uint64_t element_size(property_data_type code);

}  // namespace norvel::talvo::library
