// Property nodes: the empty property, plain nodes, nodes with values and the child lookups.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture_owner.h"
#include "properties/property.h"
#include "properties/property_base.h"
#include "thrown.h"

namespace norvel::talvo::library {
namespace {

// Message for a node that lacks a valid owner. The default-constructed property gets it from child
// lookups and from check_has_data.
const std::string owner_message =
    "Expected property to have a valid pointer to an object inherited from property_interface.";
// Message data_type throws when a node holds no data, whether or not the node has an owner.
const std::string no_type_message = "This property has no data, therefore it cannot have a type.";

// The empty property answers its text and size queries with empty results but throws for type and
// child queries.
TEST(PropertyNodeTest, EmptyPropertyAnswersNothingAndHasNoChildren) {
    const property_base empty;
    EXPECT_TRUE(empty.is_empty());
    EXPECT_FALSE(empty.has_data());
    EXPECT_EQ(empty.num_elements(), 0u);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_STREQ(empty.distinct_name_c_str(), "");
    EXPECT_STREQ(empty.friendly_name_c_str(), "");
    EXPECT_STREQ(empty.description_c_str(), "");
    EXPECT_EQ(message_of<std::logic_error>([&] { empty.data_type(); }), no_type_message);
    EXPECT_EQ(message_of<std::logic_error>([&] { empty.get_child_property_by_name("A"); }),
              owner_message);
    EXPECT_EQ(message_of<std::logic_error>([&] { empty.get_all_children_properties(); }),
              owner_message);
    // check_has_data reports the missing owner here rather than missing data, so the owner is
    // checked first.
    EXPECT_EQ(message_of<std::logic_error>([&] { empty.check_has_data(); }), owner_message);
}

// A node with an owner but no value list keeps its path and texts as given. It has no data, so
// data_type and check_has_data both fail.
TEST(PropertyNodeTest, PlainNodeKeepsItsTextsAndHasNoData) {
    fixture_owner owner;
    // The arguments are owner, path, distinct name, friendly name and description.
    const property_base node(&owner, {"ROOT", "GROUP"}, "GROUP", "Group", "A group.");
    EXPECT_FALSE(node.is_empty());
    EXPECT_FALSE(node.has_data());
    EXPECT_EQ(node.path(), (property_path{"ROOT", "GROUP"}));
    EXPECT_STREQ(node.distinct_name_c_str(), "GROUP");
    EXPECT_STREQ(node.friendly_name_c_str(), "Group");
    EXPECT_STREQ(node.description_c_str(), "A group.");
    EXPECT_EQ(message_of<std::logic_error>([&] { node.data_type(); }), no_type_message);
    EXPECT_EQ(message_of<std::logic_error>([&] { node.check_has_data(); }),
              "Expected property to contain data.");
}

TEST(PropertyNodeTest, BooleanTrueIsOneWordOfOne) {
    fixture_owner owner;
    // Booleans are held as 32-bit words (the empty-list test passes them as std::uint32_t), so
    // true comes back as one word holding 1, under type code 2.
    const property<bool> node(&owner, {"ROOT", "FLAG"}, "FLAG", "Flag", "A flag.", {1});
    ASSERT_TRUE(node.has_data());
    EXPECT_EQ(node.data_type(), 2u);
    ASSERT_EQ(node.num_elements(), 1u);
    std::uint32_t word = 0;
    // memcpy reads the word from the untyped pointer without relying on its alignment.
    std::memcpy(&word, node.data(), sizeof word);
    EXPECT_EQ(word, 1u);
}

TEST(PropertyNodeTest, StringNodeHandsOutCStringsInOrder) {
    fixture_owner owner;
    const property<std::string> node(&owner, {"ROOT", "NAMES"}, "NAMES", "Names", "Some names.",
                                     {"a", "bc"});
    EXPECT_EQ(node.data_type(), 1u);
    ASSERT_EQ(node.num_elements(), 2u);
    // For strings, data() points at an array of C strings, one per element in the order given, and
    // the type code is 1.
    const auto* strings = static_cast<const char* const*>(node.data());
    EXPECT_STREQ(strings[0], "a");
    EXPECT_STREQ(strings[1], "bc");
}

TEST(PropertyNodeTest, ValuesOfEveryTypeComeBackWithTheirCode) {
    fixture_owner owner;
    const property_path path{"ROOT", "V"};
    const property<unsigned char> bytes(&owner, path, "V", "", "", {7, 8});
    const property<unsigned long> numbers(&owner, path, "V", "", "", {1ul << 40});
    EXPECT_EQ(bytes.data_type(), 3u);
    EXPECT_EQ(static_cast<const unsigned char*>(bytes.data())[1], 8);
    EXPECT_EQ(numbers.data_type(), 9u);
    // 1 << 40 (1099511627776) needs more than 32 bits, so reading it back as std::uint64_t checks
    // that unsigned long values keep their full width.
    EXPECT_EQ(*static_cast<const std::uint64_t*>(numbers.data()), 1ull << 40);
}

// An empty value list still counts as data, unlike a plain node. It keeps its type code but gives
// zero elements and a null pointer for each tested type.
TEST(PropertyNodeTest, EmptyValueListsHaveDataButNoPointer) {
    fixture_owner owner;
    const property_path path{"ROOT", "V"};
    const struct {
        std::shared_ptr<property_base> node;
        property_data_type code;
    } cases[] = {
        {std::make_shared<property<bool>>(&owner, path, "V", "", "", std::vector<std::uint32_t>{}),
         2},
        {std::make_shared<property<unsigned char>>(&owner, path, "V", "", "",
                                                   std::vector<unsigned char>{}),
         3},
        {std::make_shared<property<unsigned long>>(&owner, path, "V", "", "",
                                                   std::vector<unsigned long>{}),
         9},
        {std::make_shared<property<std::string>>(&owner, path, "V", "", "",
                                                 std::vector<std::string>{}),
         1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.node->has_data()) << "code " << c.code;
        EXPECT_EQ(c.node->data_type(), c.code);
        EXPECT_EQ(c.node->num_elements(), 0u) << "code " << c.code;
        EXPECT_EQ(c.node->data(), nullptr) << "code " << c.code;
    }
}

// In this owner, known lists the paths it can build, and children maps ROOT to A, B and C. B is
// listed but not known.
class ChildLookupTest : public ::testing::Test {
protected:
    ChildLookupTest() {
        owner.known = {{"ROOT"}, {"ROOT", "A"}, {"ROOT", "C"}, {"ROOT", "A", "X"}};
        owner.children[{"ROOT"}] = {"A", "B", "C"};
        root = owner.get_property({"ROOT"});
        // Clears the requests made while fetching root, so each test sees only its own.
        owner.asked.clear();
    }

    fixture_owner owner;
    std::shared_ptr<property_base> root;
};

// An unknown name still yields a non-null empty property, after the owner was asked for the full
// path.
TEST_F(ChildLookupTest, UnlistedNameGivesTheEmptyProperty) {
    const auto child = root->get_child_property_by_name("UNKNOWN");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->is_empty());
    EXPECT_EQ(owner.asked, (std::vector<property_path>{{"ROOT", "UNKNOWN"}}));
}

// The listed but unknown child B stays in place as an empty property, so indices keep matching the
// listed names.
TEST_F(ChildLookupTest, AllChildrenKeepAnEmptyOneInItsPlace) {
    const auto children = root->get_all_children_properties();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->distinct_name(), "A");
    EXPECT_EQ(children[0]->friendly_name(), "A title");
    EXPECT_TRUE(children[1]->is_empty());
    EXPECT_EQ(children[2]->distinct_name(), "C");
    EXPECT_EQ(children[2]->description(), "C text");
}

// C has no entry in children, so it has no children.
TEST_F(ChildLookupTest, NodeWithoutListedChildrenGivesNone) {
    EXPECT_TRUE(root->get_child_property_by_name("C")->get_all_children_properties().empty());
}

// A child's path is its parent's path plus its name, and that whole path is what the owner is
// asked for.
TEST_F(ChildLookupTest, GrandchildIsAskedForByTheWholePath) {
    const auto grandchild = root->get_child_property_by_name("A")->get_child_property_by_name("X");
    EXPECT_EQ(grandchild->path(), (property_path{"ROOT", "A", "X"}));
    EXPECT_EQ(owner.asked.back(), (property_path{"ROOT", "A", "X"}));
}

// An exception from the owner while building B propagates unchanged instead of becoming an empty
// property.
TEST_F(ChildLookupTest, OwnerFailuresPassThroughUnchanged) {
    owner.failing_path = {"ROOT", "B"};
    EXPECT_EQ(message_of<std::runtime_error>([&] { root->get_all_children_properties(); }),
              "The fixture's query failed.");
}

}  // namespace
}  // namespace norvel::talvo::library
