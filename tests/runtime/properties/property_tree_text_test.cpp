// The plain-text rendering: labels, field order, value lists, switches and subtrees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "properties/property_tree_text.h"
#include "sample_tree.h"

namespace norvel::talvo::library {
namespace {

// Element lines of a value list start at column 21. The closing brace starts at column 16, where
// values begin after the padded labels.
const std::string blanks21(21, ' ');
const std::string blanks16(16, ' ');

// Turns on all five field switches, with children off unless asked for. The switches after
// children, as these tests use them, are name, friendly name, type, description and value. Output
// always runs name, friendly name, description, type, value.
std::string all_fields(const std::shared_ptr<property_base>& node, bool children = false) {
    return property_tree_text(node, children, true, true, true, true, true);
}

// Five field lines, three element lines and a closing brace make nine. The opening and closing
// brace lines both end with a space.
TEST(PropertyTreeTextTest, NodeWithThreeValuesGivesNineLines) {
    sample_tree tree;
    tree.strings({"N"}, {"F", "D"}, {"a", "b", "c"});
    EXPECT_EQ(all_fields(tree.get_property({"N"})),
              "Name          : N\n"
              "Friendly Name : F\n"
              "Description   : D\n"
              "Type          : string\n"
              "Value         : { \n" +
                  blanks21 + "[0]  a\n" + blanks21 + "[1]  b\n" + blanks21 + "[2]  c\n" + blanks16 +
                  "} \n");
}

// A single value stays on the Value line and is followed by one empty line, whereas a list ends at
// its brace.
TEST(PropertyTreeTextTest, SingleValueIsOneLineThenAnEmptyLine) {
    sample_tree tree;
    tree.numbers({"N"}, {"F", "D"}, {42});
    EXPECT_EQ(all_fields(tree.get_property({"N"})),
              "Name          : N\nFriendly Name : F\nDescription   : D\nType          : "
              "uint64_t\nValue         : 42\n\n");
}

// Indices are not padded: "[10]" starts in the same column as "[0]" and pushes its value one place
// right.
TEST(PropertyTreeTextTest, EleventhValueCarriesIndexTenInTheSameColumn) {
    sample_tree tree;
    tree.numbers({"N"}, {"F", "D"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::string text =
        property_tree_text(tree.get_property({"N"}), false, false, false, false, false, true);
    EXPECT_NE(text.find("\n" + blanks21 + "[10]  10\n"), std::string::npos) << text;
}

TEST(PropertyTreeTextTest, SwitchesChooseFieldsInTheirFixedOrder) {
    sample_tree tree;
    tree.plain({"ROOT"}, {"F", "D"}).numbers({"ROOT", "A"}, {"FA", "DA"}, {});
    const auto root = tree.get_property({"ROOT"});
    EXPECT_EQ(property_tree_text(root, false, false, true, false, true, false),
              "Friendly Name : F\nDescription   : D\n\n");
    // A node without data, with only type and value on, renders as one empty line. With children
    // on, the data-less child A adds another.
    EXPECT_EQ(property_tree_text(root, false, false, false, true, false, true), "\n");
    EXPECT_EQ(property_tree_text(root, true, false, false, true, false, true), "\n\n");
    // Counting child-name requests shows that the subtree is not walked at all when every field is
    // off.
    const int requests = tree.child_name_requests;
    EXPECT_EQ(property_tree_text(root, true, false, false, false, false, false), "");
    EXPECT_EQ(tree.child_name_requests, requests) << "children visited without any field";
    // Data without elements: the texts and one empty line, no type or value.
    EXPECT_EQ(all_fields(tree.get_property({"ROOT", "A"})),
              "Name          : A\nFriendly Name : FA\nDescription   : DA\n\n");
}

// The empty property renders nothing, even with children and every field on.
TEST(PropertyTreeTextTest, EmptyPropertyRendersNothing) {
    EXPECT_EQ(all_fields(std::make_shared<property_base>(), true), "");
}

// Nodes come out in pre-order: ROOT, A, A1, then B. GONE is listed under ROOT but has no node, and
// it leaves no output, not even an empty line.
TEST(PropertyTreeTextTest, SubtreeComesInPreOrderAndSkipsEmptyChildren) {
    sample_tree tree;
    tree.plain({"ROOT"}, {"R", "r"})
        .plain({"ROOT", "A"}, {"A", "a"})
        .plain({"ROOT", "A", "A1"}, {"A1", "a1"})
        .listed_only({"ROOT"}, "GONE")
        .strings({"ROOT", "B"}, {"B", "b<\nc"}, {"x", "y"});
    // The description's '<' and newline are written as they are, without escaping or indenting the
    // following line.
    EXPECT_EQ(property_tree_text(tree.get_property({"ROOT"}), true, true, false, false, true, true),
              "Name          : ROOT\nDescription   : r\n\n"
              "Name          : A\nDescription   : a\n\n"
              "Name          : A1\nDescription   : a1\n\n"
              "Name          : B\nDescription   : b<\nc\nValue         : { \n" +
                  blanks21 + "[0]  x\n" + blanks21 + "[1]  y\n" + blanks16 + "} \n");
}

}  // namespace
}  // namespace norvel::talvo::library
