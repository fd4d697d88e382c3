// The memory object's tree (names, types, texts and values exactly as the application reads
// them), its paths that give nothing, and its size in bytes.
#include "objects/library_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "properties/property_base.h"
#include "tree_expectations.h"

namespace norvel::talvo::library {
namespace {

// get_child_names lists the root's children in a fixed order. That same order is checked again
// below through the root node itself, so both ways of listing must agree. TYPE and NUM_ELEMENTS
// come back exactly as passed to the constructor, 61 and 1024, and OBJECT_ID equals get_id().
TEST(LibraryMemoryTest, TheTreeHoldsTheFieldsWithTheirTexts) {
    library_memory memory(61, 1024, "weights");
    const std::vector<std::string> children = {"USER_LABEL", "NUM_ELEMENTS", "TYPE", "OBJECT_ID"};
    EXPECT_EQ(memory.get_child_names({"ROOT"}), children);

    // Numbers are expected as single uint64_t elements and the label as one C string, as
    // expect_node checks. TYPE holds the raw code 61 that was passed in, not a width in bytes.
    const expected_node nodes[] = {
        {{"ROOT"},
         "Root property.",
         "The root property of a memory object, simply provided as the main root element.",
         std::nullopt},
        {{"ROOT", "USER_LABEL"},
         "User Label",
         "User-supplied label for the memory",
         std::string("weights")},
        {{"ROOT", "NUM_ELEMENTS"},
         "Number of elements.",
         "The number of elements contained within the memory allocation.",
         std::uint64_t{1024}},
        {{"ROOT", "TYPE"},
         "Memory data type",
         "The data type of the memory allocation.",
         std::uint64_t{61}},
        {{"ROOT", "OBJECT_ID"},
         "Object Identifier",
         "A unique identifier for the TALVO object.",
         memory.get_id()},
    };
    for (const auto& node : nodes)
        expect_node(memory, node);
    // The root's children, reached through the node, are the four in order.
    const auto all = memory.get_property({"ROOT"})->get_all_children_properties();
    // Stops the test if the count is wrong, so the indexed loop below cannot read past the four
    // expected names.
    ASSERT_EQ(all.size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->distinct_name(), children[i]);
}

// An empty label still gives USER_LABEL data: one element whose C string is empty, not a node
// without data.
TEST(LibraryMemoryTest, AnEmptyLabelIsOneEmptyString) {
    library_memory memory(7, 1, "");
    expect_node(memory, {{"ROOT", "USER_LABEL"},
                         "User Label",
                         "User-supplied label for the memory",
                         std::string()});
}

// Paths are matched exactly, so a lower-case root, a child of a leaf, a shortened name and a leaf
// without ROOT all miss. A miss comes back as a node whose is_empty is true, which the loop reads
// straight through the returned pointer.
TEST(LibraryMemoryTest, UnknownPathsGiveNothing) {
    library_memory memory(7, 1, "label");
    const property_path paths[] = {
        {}, {"root"}, {"ROOT", "USER_LABEL", "X"}, {"ROOT", "NUM"}, {"TYPE"},
    };
    for (const auto& path : paths) {
        EXPECT_TRUE(memory.get_property(path)->is_empty()) << path.size();
        EXPECT_TRUE(memory.get_child_names(path).empty()) << path.size();
    }
    // TYPE exists but is a leaf, so it lists no children.
    EXPECT_TRUE(memory.get_child_names({"ROOT", "TYPE"}).empty());
}

// Bytes are the element count times the width of the type code. Code 65 with 10 elements gives
// 320, so 32 bytes each. Code 9, uint64_t in the data type table, with 2^60 elements gives 8 ×
// 2^60 = 2^63, the largest power of two a uint64_t holds.
TEST(LibraryMemoryTest, SizeInBytesIsCheckedForTypeAndWidth) {
    EXPECT_EQ(library_memory(65, 10, "").get_size_in_bytes(), 320u);
    EXPECT_EQ(library_memory(9, std::uint64_t{1} << 60, "").get_size_in_bytes(),
              std::uint64_t{1} << 63);
    // Type code 0 has no width, so the call throws logic_error with this exact text.
    try {
        library_memory(0, 10, "").get_size_in_bytes();
        ADD_FAILURE() << "type 0 accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Unsupported type.");
    }
    // 2^61 elements of 8 bytes would wrap to 0.
    EXPECT_THROW(library_memory(9, std::uint64_t{1} << 61, "").get_size_in_bytes(),
                 std::length_error);
    // Code 68 with the largest element count overflows for any width above one byte, so it also
    // throws length_error.
    EXPECT_THROW(
        library_memory(68, std::numeric_limits<std::uint64_t>::max(), "").get_size_in_bytes(),
        std::length_error);
}

// Two objects built from identical arguments still get different identifiers.
TEST(LibraryMemoryTest, EachObjectHasItsOwnIdentifier) {
    const library_memory first(7, 1, "");
    const library_memory second(7, 1, "");
    EXPECT_NE(first.get_id(), second.get_id());
}

}  // namespace
}  // namespace norvel::talvo::library
