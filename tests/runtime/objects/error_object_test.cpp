// The error's tree (names, types, texts and values exactly as the application reads them) and
// its one nested error.
#include "objects/error_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "properties/property_base.h"
#include "tree_expectations.h"

namespace norvel::talvo::library {
namespace {

// The exception kind is passed to the constructor as a raw 64-bit value. The tree below is
// expected to report it back as 5.
constexpr auto runtime_error = static_cast<std::uint64_t>(exception_kind::runtime_error);

// The root lists exactly two children, in this order. Every node's name, description and value
// must match, and the root carries no value (nullopt).
TEST(ErrorObjectTest, TheTreeHoldsTheTypeAndTheMessage) {
    error_object error(runtime_error, "The device is gone.");
    EXPECT_EQ(error.get_child_names({"ROOT"}),
              (std::vector<std::string>{"EXCEPTION_TYPE", "EXCEPTION_MESSAGE"}));
    const expected_node nodes[] = {
        {{"ROOT"},
         "Root property.",
         "The root property of an error, simply provided as the main root element.",
         std::nullopt},
        {{"ROOT", "EXCEPTION_TYPE"},
         "Exception type.",
         "The type of exception encountered.",
         std::uint64_t{5}},
        {{"ROOT", "EXCEPTION_MESSAGE"},
         "Exception message.",
         "A helpful message relating to the exception encountered.",
         std::string("The device is gone.")},
    };
    // expect_node checks each node separately, so a failure names the path that differs.
    for (const auto& node : nodes)
        expect_node(error, node);
}

// An empty message still yields a string node that holds "", not a node without a value.
TEST(ErrorObjectTest, AnEmptyMessageIsOneEmptyString) {
    error_object error(1, "");
    expect_node(error, {{"ROOT", "EXCEPTION_MESSAGE"},
                        "Exception message.",
                        "A helpful message relating to the exception encountered.",
                        std::string()});
}

// Lookups are case-sensitive and must start at "ROOT". All of these give an empty property and no
// child names: the empty path, lower-case "root", an unknown child, a path below a leaf, and a
// child name without its root.
TEST(ErrorObjectTest, UnknownPathsGiveNothing) {
    error_object error(2, "message");
    const property_path paths[] = {
        {}, {"root"}, {"ROOT", "NESTED"}, {"ROOT", "EXCEPTION_TYPE", "X"}, {"EXCEPTION_TYPE"},
    };
    for (const auto& path : paths) {
        // The result is dereferenced directly, so get_property must return an object even for an
        // unknown path. That object reports is_empty.
        EXPECT_TRUE(error.get_property(path)->is_empty()) << path.size();
        EXPECT_TRUE(error.get_child_names(path).empty()) << path.size();
    }
    // A known leaf has no children either.
    EXPECT_TRUE(error.get_child_names({"ROOT", "EXCEPTION_TYPE"}).empty());
}

// Each error holds at most one nested error. set_nested_error returns the new inner error, which
// lets a chain be built one level at a time.
TEST(ErrorObjectTest, OneNestedErrorPerLevelMakesAChain) {
    error_object error(1, "outer");
    EXPECT_EQ(error.get_nested_error(), nullptr);
    const std::shared_ptr<error_object> middle = error.set_nested_error(4, "middle");
    const std::shared_ptr<error_object> inner = middle->set_nested_error(6, "inner");
    EXPECT_EQ(error.get_nested_error(), middle);
    EXPECT_EQ(middle->get_nested_error(), inner);
    expect_node(*inner, {{"ROOT", "EXCEPTION_TYPE"},
                         "Exception type.",
                         "The type of exception encountered.",
                         std::uint64_t{6}});
    // A second set_nested_error at the same level must throw std::logic_error with this text. The
    // line after it flags the case where the call does not throw.
    try {
        error.set_nested_error(1, "another");
        ADD_FAILURE() << "a second nested error accepted";
    } catch (const std::logic_error& failure) {
        EXPECT_STREQ(failure.what(),
                     "Error object already has a nested error, cannot set another one.");
    }
    // The refused call must leave the first nested error in place.
    EXPECT_EQ(error.get_nested_error(), middle);
}

}  // namespace
}  // namespace norvel::talvo::library
