// Element sizes and the layout facts of the data-type table.
#include "objects/data_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using norvel::talvo::library::data_type_of;
using norvel::talvo::library::element_size;
using norvel::talvo::library::property_data_type;

// Returns the logic_error message, or "no exception" if element_size returned; any other exception
// propagates.
std::string message_of(property_data_type code) {
    try {
        element_size(code);
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "no exception";
}

TEST(DataTypesTest, ScalarElementSizes) {
    // Indexed by code - 1: code 1 gives 1 and code 2 gives 4.
    const std::uint64_t sizes[] = {1, 4, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8};
    for (property_data_type code = 1; code <= 13; ++code) {
        EXPECT_EQ(element_size(code), sizes[code - 1]) << "code " << code;
    }
}

TEST(DataTypesTest, VectorElementSizes) {
    // Rows: the eleven lane types from uint8 to double; columns: 2, 3, 4, 8 and 16 lanes.
    const struct {
        // Column w of a row is code first_code + w. For example, row 24 column 1 is code 25, three
        // 2-byte lanes stored in 8 bytes.
        property_data_type first_code;
        std::uint64_t sizes[5];
    } rows[] = {
        {14, {2, 4, 4, 8, 16}},      {19, {2, 4, 4, 8, 16}},      {24, {4, 8, 8, 16, 32}},
        {29, {4, 8, 8, 16, 32}},     {34, {8, 16, 16, 32, 64}},   {39, {8, 16, 16, 32, 64}},
        {44, {16, 32, 32, 64, 128}}, {49, {16, 32, 32, 64, 128}}, {54, {4, 8, 8, 16, 32}},
        {59, {8, 16, 16, 32, 64}},   {64, {16, 32, 32, 64, 128}},
    };
    for (const auto& row : rows) {
        for (std::uint64_t width = 0; width < 5; ++width) {
            EXPECT_EQ(element_size(row.first_code + width), row.sizes[width])
                << "code " << row.first_code + width;
        }
    }
}

TEST(DataTypesTest, InvalidCodesAreRefused) {
    for (property_data_type code :
         {property_data_type{0}, property_data_type{69}, ~property_data_type{0}}) {
        EXPECT_EQ(message_of(code), "Unsupported type.") << "code " << code;
    }
}

TEST(DataTypesTest, ThreeLaneVectorsStoreAFourthLane) {
    // These are the three-lane column of each row in VectorElementSizes, whose sizes fit four
    // stored lanes.
    for (property_data_type code : {15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65}) {
        EXPECT_EQ(data_type_of(code).lanes, 3u) << "code " << code;
        EXPECT_EQ(data_type_of(code).stored_lanes(), 4u) << "code " << code;
    }
}

}  // namespace
