// Checks one node of a property tree against the texts and values a table gives for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "properties/property_base.h"

namespace norvel::talvo::library {

// One row of a table of expected nodes. The path must not be empty, since its last name is taken
// as the node's distinct name; the two texts are compared as C strings.
struct expected_node {
    property_path path;
    const char* friendly_name;
    const char* description;
    // No value: a node without data; otherwise its one value.
    std::optional<std::variant<std::uint64_t, std::string>> value;
};

// Failures are labelled with the node's last name. The ASSERTs return from this function only, so
// the calling test goes on to its next row. A value is checked as exactly one element: a number
// under type code 9, uint64_t, and a text under code 1, where data points to an array of char
// pointers.
inline void expect_node(property_interface& owner, const expected_node& expected) {
    const std::string where = expected.path.back();
    const std::shared_ptr<property_base> node = owner.get_property(expected.path);
    ASSERT_FALSE(node->is_empty()) << where;
    EXPECT_EQ(node->path(), expected.path) << where;
    EXPECT_STREQ(node->distinct_name_c_str(), expected.path.back().c_str()) << where;
    EXPECT_STREQ(node->friendly_name_c_str(), expected.friendly_name) << where;
    EXPECT_STREQ(node->description_c_str(), expected.description) << where;
    if (!expected.value) {
        EXPECT_FALSE(node->has_data()) << where;
        return;
    }
    ASSERT_TRUE(node->has_data()) << where;
    ASSERT_EQ(node->num_elements(), 1u) << where;
    if (const auto* number = std::get_if<std::uint64_t>(&*expected.value)) {
        EXPECT_EQ(node->data_type(), 9u) << where;
        EXPECT_EQ(*static_cast<const std::uint64_t*>(node->data()), *number) << where;
    } else {
        EXPECT_EQ(node->data_type(), 1u) << where;
        EXPECT_STREQ(*static_cast<const char* const*>(node->data()),
                     std::get<std::string>(*expected.value).c_str())
            << where;
    }
}

}  // namespace norvel::talvo::library
