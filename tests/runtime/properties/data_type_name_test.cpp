// Names of the data types, by code and of a node's values.
#include "properties/data_type_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fixture_owner.h"
#include "properties/element_text.h"
#include "properties/property.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Codes run from 1 to 68, so the name of code c sits at names[c - 1]; code 9, for example, reads
// names[8], uint64_t.
TEST(DataTypeNameTest, EveryCodeHasItsName) {
    const char* const names[] = {
        "string",     "boolean",     "uint8_t",    "int8_t",      "uint16_t",   "int16_t",
        "uint32_t",   "int32_t",     "uint64_t",   "int64_t",     "half",       "float",
        "double",     "uint8v2_t",   "uint8v3_t",  "uint8v4_t",   "uint8v8_t",  "uint8v16_t",
        "int8v2_t",   "int8v3_t",    "int8v4_t",   "int8v8_t",    "int8v16_t",  "uint16v2_t",
        "uint16v3_t", "uint16v4_t",  "uint16v8_t", "uint16v16_t", "int16v2_t",  "int16v3_t",
        "int16v4_t",  "int16v8_t",   "int16v16_t", "uint32v2_t",  "uint32v3_t", "uint32v4_t",
        "uint32v8_t", "uint32v16_t", "int32v2_t",  "int32v3_t",   "int32v4_t",  "int32v8_t",
        "int32v16_t", "uint64v2_t",  "uint64v3_t", "uint64v4_t",  "uint64v8_t", "uint64v16_t",
        "int64v2_t",  "int64v3_t",   "int64v4_t",  "int64v8_t",   "int64v16_t", "half2",
        "half3",      "half4",       "half8",      "half16",      "float2",     "float3",
        "float4",     "float8",      "float16",    "double2",     "double3",    "double4",
        "double8",    "double16",
    };
    // Keeps the table's length and the loop's upper bound of 68 in step.
    static_assert(std::size(names) == 68);
    for (property_data_type code = 1; code <= 68; ++code) {
        EXPECT_EQ(data_type_to_string(code), names[code - 1]) << "code " << code;
    }
}

// 0 and 69 lie just outside the table, and -1 is converted to the code type; all three throw
// logic_error with this text.
TEST(DataTypeNameTest, CodesOutsideTheTableAreUnsupported) {
    for (property_data_type code :
         {property_data_type{0}, property_data_type{69}, static_cast<property_data_type>(-1)}) {
        EXPECT_EQ(message_of<std::logic_error>([&] { data_type_to_string(code); }),
                  "Unsupported type.")
            << "code " << code;
    }
}

// The name follows the C++ type of the node's values: unsigned long gives uint64_t, which holds
// where that type is 64 bits wide, and std::string gives string.
TEST(DataTypeNameTest, NodesNameTheTypeOfTheirValues) {
    fixture_owner owner;
    const property_path path{"ROOT", "V"};
    EXPECT_EQ(data_type_name(property<bool>(&owner, path, "V", "", "", {0})), "boolean");
    EXPECT_EQ(data_type_name(property<unsigned char>(&owner, path, "V", "", "", {0})), "uint8_t");
    EXPECT_EQ(data_type_name(property<unsigned long>(&owner, path, "V", "", "", {0})), "uint64_t");
    EXPECT_EQ(data_type_name(property<std::string>(&owner, path, "V", "", "", {""})), "string");
}

// A default-built node has no owner and fails on that first. A node with an owner but no data
// fails with the second message.
TEST(DataTypeNameTest, NodesWithoutDataHaveNoTypeName) {
    fixture_owner owner;
    EXPECT_EQ(message_of<std::logic_error>([] { data_type_name(property_base()); }),
              "Expected property to have a valid pointer to an object inherited from "
              "property_interface.");
    EXPECT_EQ(message_of<std::logic_error>(
                  [&] { data_type_name(property_base(&owner, {"ROOT"}, "ROOT", "", "")); }),
              "Expected property to contain data.");
}

// A node class that reports a code the table does not have.
class odd_code_node : public property_base {
public:
    // Claims one element of data under whatever code it is given; word_ gives data a real address,
    // so a read of that element has something to point at.
    odd_code_node(property_interface* owner, property_data_type code)
        : property_base(owner, {"ROOT", "ODD"}, "ODD", "", ""), code_(code) {}
    bool has_data() const override { return true; }
    property_data_type data_type() const override { return code_; }
    std::uint64_t num_elements() const override { return 1; }
    const void* data() const override { return &word_; }

private:
    property_data_type code_;
    std::uint64_t word_ = 0;
};

// One bad code fails differently in the two callers: data_type_name throws logic_error, while
// element_string_at throws runtime_error with a bug-report message.
TEST(DataTypeNameTest, NodeWithAnUnknownCodeFailsInNameAndText) {
    fixture_owner owner;
    for (property_data_type code : {0, 69}) {
        const odd_code_node node(&owner, code);
        EXPECT_EQ(message_of<std::logic_error>([&] { data_type_name(node); }), "Unsupported type.")
            << "code " << code;
        EXPECT_EQ(message_of<std::runtime_error>([&] { element_string_at(node, 0); }),
                  "Unhandled case.  Report a bug.")
            << "code " << code;
    }
}

}  // namespace
}  // namespace norvel::talvo::library
