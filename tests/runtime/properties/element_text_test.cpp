// One element of any data type as text, typed access and the bounds of a node's elements.
#include "properties/element_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture_owner.h"
#include "properties/element_access.h"
#include "properties/property.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Copies the values' object bytes in native byte order, sizeof(T) bytes per value. For example,
// bytes_of<std::uint16_t>({0x3C00}) gives two bytes.
template <typename T>
std::vector<unsigned char> bytes_of(std::initializer_list<T> values) {
    std::vector<unsigned char> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// One case: the data type code, the raw element bytes, which element to read, and the text
// expected for it.
struct element_case {
    const char* what;
    property_data_type code;
    std::vector<unsigned char> bytes;
    std::uint64_t index;
    std::string text;
};

TEST(ElementTextTest, ElementsOfEveryKindAsText) {
    using u16 = std::uint16_t;
    // As the cases show: a boolean reads true for any nonzero word; a byte prints as its character
    // when printable and otherwise as uppercase \xHH, including 0x7F and a signed -1; floating
    // values use six significant digits, so 123456789 becomes 1.23457e+08 and 0.00001 becomes
    // 1e-05; a half NaN with a payload prints "nan" and keeps its sign; vectors print in braces
    // with ", " between lanes.
    const element_case cases[] = {
        {"boolean word 2", 2, bytes_of<std::uint32_t>({2}), 0, "true"},
        {"boolean word 0", 2, bytes_of<std::uint32_t>({0}), 0, "false"},
        {"byte 0", 3, bytes_of<std::uint8_t>({0x00, 0x41, 0xFF}), 0, "\\x00"},
        {"byte 65", 3, bytes_of<std::uint8_t>({0x00, 0x41, 0xFF}), 1, "A"},
        {"byte 255", 3, bytes_of<std::uint8_t>({0x00, 0x41, 0xFF}), 2, "\\xFF"},
        {"byte 0x7F", 3, bytes_of<std::uint8_t>({0x7F}), 0, "\\x7F"},
        {"signed byte -1", 4, bytes_of<std::int8_t>({-1}), 0, "\\xFF"},
        {"signed byte blank", 4, bytes_of<std::int8_t>({' '}), 0, " "},
        {"int16 -5", 6, bytes_of<std::int16_t>({-5}), 0, "-5"},
        {"uint16 65535", 5, bytes_of<std::uint16_t>({65535}), 0, "65535"},
        {"uint32", 7, bytes_of<std::uint32_t>({4000000000u}), 0, "4000000000"},
        {"int32", 8, bytes_of<std::int32_t>({-2147483647 - 1}), 0, "-2147483648"},
        {"uint64 max", 9, bytes_of<std::uint64_t>({std::numeric_limits<std::uint64_t>::max()}), 0,
         "18446744073709551615"},
        {"int64 -1", 10, bytes_of<std::int64_t>({-1}), 0, "-1"},
        {"half 1.0", 11, bytes_of<u16>({0x3C00}), 0, "1"},
        {"half largest", 11, bytes_of<u16>({0x7BFF}), 0, "65504"},
        {"half smallest subnormal", 11, bytes_of<u16>({0x0001}), 0, "5.96046e-08"},
        {"half -0", 11, bytes_of<u16>({0x8000}), 0, "-0"},
        {"half inf", 11, bytes_of<u16>({0x7C00}), 0, "inf"},
        {"half -inf", 11, bytes_of<u16>({0xFC00}), 0, "-inf"},
        {"half nan", 11, bytes_of<u16>({0x7E00}), 0, "nan"},
        {"half nan with payload", 11, bytes_of<u16>({0x7C01}), 0, "nan"},
        {"half -nan", 11, bytes_of<u16>({0xFE00}), 0, "-nan"},
        {"float 0.1", 12, bytes_of<float>({0.1F}), 0, "0.1"},
        {"double 1e10", 13, bytes_of<double>({1.0e10}), 0, "1e+10"},
        {"double 123456789", 13, bytes_of<double>({123456789.0}), 0, "1.23457e+08"},
        {"double 0.0001", 13, bytes_of<double>({0.0001}), 0, "0.0001"},
        {"double 0.00001", 13, bytes_of<double>({0.00001}), 0, "1e-05"},
        {"uint8v2 letters", 14, bytes_of<std::uint8_t>({'a', 'b'}), 0, "{a, b}"},
        {"uint8v4 with unprintable lanes", 16, bytes_of<std::uint8_t>({'a', 0x00, 0x7F, '~'}), 0,
         "{a, \\x00, \\x7F, ~}"},
        {"uint8v3 pad not written", 15, bytes_of<std::uint8_t>({'x', 'y', 'z', 'w'}), 0,
         "{x, y, z}"},
        {"int32v3", 40, bytes_of<std::int32_t>({1, -2, 3, 99}), 0, "{1, -2, 3}"},
        {"float3 element 1 at byte 16", 60, bytes_of<float>({1, 2, 3, 9, 4.5F, 5, 6, 9}), 1,
         "{4.5, 5, 6}"},
        {"half2", 54, bytes_of<u16>({0x3C00, 0xC000}), 0, "{1, -2}"},
        {"double2", 64, bytes_of<double>({0.5, 1.0e10}), 0, "{0.5, 1e+10}"},
        {"int64v2", 49, bytes_of<std::int64_t>({-7, 7}), 0, "{-7, 7}"},
        {"uint16v16", 28, bytes_of<u16>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 0,
         "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}"},
    };
    // Each failing case reports its own name.
    for (const element_case& c : cases) {
        EXPECT_EQ(element_to_string(c.bytes.data(), c.code, c.index), c.text) << c.what;
    }
}

// For strings, the bytes are read as an array of const char pointers and the index picks a
// pointer. Quotes are not escaped, and an empty string gives empty text.
TEST(ElementTextTest, StringsAreWrittenAsTheyAre) {
    const char* const strings[] = {"two \"words\"", ""};
    EXPECT_EQ(element_to_string(strings, 1, 0), "two \"words\"");
    EXPECT_EQ(element_to_string(strings, 1, 1), "");
}

TEST(ElementTextTest, CodesOutsideTheTableAreUnhandled) {
    const std::uint64_t word = 0;
    // Codes 0 and 69 both reach the fallback, which throws std::runtime_error with a message that
    // has two spaces after the first full stop.
    for (property_data_type code : {property_data_type{0}, property_data_type{69}}) {
        EXPECT_EQ(message_of<std::runtime_error>([&] { element_to_string(&word, code, 0); }),
                  "Unhandled case.  Report a bug.")
            << "code " << code;
    }
}

// Both codes describe one byte, but a code other than the getter's own raises std::logic_error. An
// unknown code raises std::runtime_error with a shorter message than element_to_string gives. A
// matching code returns the value.
TEST(ElementTextTest, GetterRefusesAnotherCode) {
    const std::uint8_t byte = 1;
    // Same size, other type.
    EXPECT_EQ(message_of<std::logic_error>([&] { get_element<3>(&byte, 4, 0); }),
              "Mismatch between expected data type and provided data type.");
    EXPECT_EQ(message_of<std::runtime_error>([&] { get_element<3>(&byte, 69, 0); }),
              "Unhandled case.");
    EXPECT_EQ(get_element<3>(&byte, 3, 0), 1);
}

// Each three-lane element occupies four lanes of storage, so element 1 of eight doubles starts at
// the fifth one, giving lanes 5, 6 and 7 while the 4 is skipped.
TEST(ElementTextTest, ThreeLaneVectorsKeepTheirPaddingLaneInStorage) {
    const auto bytes = bytes_of<double>({1, 2, 3, 4, 5, 6, 7, 8});
    const auto second = get_element<65>(bytes.data(), 65, 1);
    EXPECT_EQ(second.lanes[0], 5);
    EXPECT_EQ(second.lanes[2], 7);
}

// An index equal to the element count is refused, and the message names both the index and the
// count. An empty node refuses index 0. A default property_base, which has no interface object,
// raises std::logic_error instead.
TEST(ElementTextTest, NodeElementsAreBoundsChecked) {
    fixture_owner owner;
    const property_path path{"ROOT", "V"};
    const property<unsigned long> three(&owner, path, "V", "", "", {10, 20, 30});
    const property<unsigned long> none(&owner, path, "V", "", "", {});
    EXPECT_EQ(element_string_at(three, 2), "30");
    EXPECT_EQ(message_of<std::out_of_range>([&] { element_string_at(three, 3); }),
              "Attempting to access element index 3 of the property but only 3 elements exist.");
    EXPECT_EQ(message_of<std::out_of_range>([&] { element_string_at(none, 0); }),
              "Attempting to access element index 0 of the property but only 0 elements exist.");
    EXPECT_EQ(message_of<std::logic_error>([] { element_string_at(property_base(), 0); }),
              "Expected property to have a valid pointer to an object inherited from "
              "property_interface.");
}

// Each element is read from its index: the bool node gives "true", the unsigned char 0 is escaped
// as "\x00", and the string is returned as stored.
TEST(ElementTextTest, NodeValuesOfTheFourKindsAsText) {
    fixture_owner owner;
    const property_path path{"ROOT", "V"};
    EXPECT_EQ(element_string_at(property<bool>(&owner, path, "V", "", "", {0, 1}), 1), "true");
    EXPECT_EQ(element_string_at(property<unsigned char>(&owner, path, "V", "", "", {0x41, 0}), 1),
              "\\x00");
    EXPECT_EQ(element_string_at(property<std::string>(&owner, path, "V", "", "", {"a", "bc"}), 1),
              "bc");
}

}  // namespace
}  // namespace norvel::talvo::library
