// What of the kernel and program trees needs no OpenCL: the attribute entries, the path check,
// and the tree of a program without an OpenCL program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "properties/element_text.h"
#include "properties/kernel_attributes.h"
#include "properties/object_tree_rows.h"
#include "properties/program_tree.h"

namespace norvel::talvo::library {
namespace {

// Tests the parts of the kernel and program trees that need no OpenCL. kernel_attribute_entries
// regroups blank-split words into one entry per attribute. path_is compares a '/'-joined path with
// a list of whole elements. The empty program tree helpers answer for a program that has no OpenCL
// object. Each attribute_case pairs raw attribute text with the entries expected from it, and
// words_of splits that text first. label_only_program has a fixed label, identifier 42 and no
// kernels, and routes both of its tree calls to the empty-tree helpers.
struct attribute_case {
    const char* text;
    std::vector<std::string> entries;
};

// The words as the binding splits the text: at every run of blanks.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // The appended blank flushes the last word. A run of blanks gives no empty words because only
    // a non-empty word is pushed.
    for (const char c : text + ' ') {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!word.empty()) {
                words.push_back(std::move(word));
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

TEST(KernelAttributeEntriesTest, OneEntryPerAttributeHoweverItIsSpaced) {
    // Words are rejoined with single blanks while a parenthesis stays open. For example, "f(  x,\n
    // y )   g" becomes "f( x, y )" and "g". A stray ")" does not hold the next word in its entry.
    const std::vector<attribute_case> cases{
        {"", {}},
        {"   ", {}},
        {"__attribute__((reqd_work_group_size(8, 4, 1 )))",
         {"__attribute__((reqd_work_group_size(8, 4, 1 )))"}},
        {"__attribute__((reqd_work_group_size(8, 4, 1 ))) __attribute__ ((vec_type_hint (float4)))",
         {"__attribute__((reqd_work_group_size(8, 4, 1 )))",
          "__attribute__ ((vec_type_hint (float4)))"}},
        {"a  b\tc", {"a", "b", "c"}},
        {"f(  x,\n y )   g", {"f( x, y )", "g"}},
        {"stray) next", {"stray)", "next"}},
        {"(leading) after", {"(leading)", "after"}},
    };
    for (const attribute_case& c : cases) {
        EXPECT_EQ(kernel_attribute_entries(words_of(c.text)), c.entries) << c.text;
    }
}

// An element matches only as a whole and in case, so "ROOT/OPENCL" as one element never matches.
// An empty path does not match even the empty string.
TEST(ObjectTreePathTest, ElementsMatchWholeAndNeverHoldTheSeparator) {
    EXPECT_TRUE(path_is("ROOT/OPENCL/X", {"ROOT", "OPENCL", "X"}));
    EXPECT_FALSE(path_is("ROOT/OPENCL/X", {"ROOT/OPENCL", "X"}));
    EXPECT_FALSE(path_is("ROOT/OPENCL/X", {"ROOT", "OPENCL"}));
    EXPECT_FALSE(path_is("ROOT/OPENCL", {"ROOT", "OPENCL", "X"}));
    EXPECT_FALSE(path_is("ROOT/OPENCL", {"ROOT", "OPENCL "}));
    EXPECT_FALSE(path_is("ROOT", {"Root"}));
    EXPECT_FALSE(path_is("", {}));
}

class label_only_program final : public program_tree_owner {
public:
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return empty_program_tree_property(*this, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return empty_program_tree_child_names(path);
    }
    std::string user_label() const override { return "Builtin Kernels"; }
    std::uint64_t object_id() const override { return 42; }
    std::vector<std::string> kernel_names() const override { return {}; }
};

// ROOT has no data and three children in order: the label, an answered but empty kernel-name list,
// and the identifier. No OPENCL branch exists.
TEST(EmptyProgramTreeTest, FourNodesAndNoOpenCLBranch) {
    label_only_program program;
    const auto root = program.get_property({"ROOT"});
    EXPECT_EQ(root->friendly_name(), "Root property.");
    EXPECT_FALSE(root->has_data());
    const auto children = root->get_all_children_properties();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->distinct_name(), "USER_LABEL");
    EXPECT_EQ(element_string_at(*children[0], 0), "Builtin Kernels");
    EXPECT_EQ(children[1]->distinct_name(), "KERNEL_NAMES");
    EXPECT_TRUE(children[1]->has_data());
    EXPECT_EQ(children[1]->num_elements(), 0u);
    EXPECT_EQ(children[2]->distinct_name(), "OBJECT_ID");
    EXPECT_EQ(element_string_at(*children[2], 0), "42");
    for (const property_path& path : std::vector<property_path>{
             {"ROOT", "OPENCL"}, {"ROOT", "OPENCL", "CL_PROGRAM_SOURCE"}, {}, {"ROOT", "ROOT"}}) {
        EXPECT_TRUE(program.get_property(path)->is_empty()) << path.size();
        EXPECT_TRUE(program.get_child_names(path).empty()) << path.size();
    }
    EXPECT_TRUE(program.get_child_names({"ROOT", "USER_LABEL"}).empty());
    // With -1 as the first argument, ROOT gets no children either.
    EXPECT_TRUE(program_tree_child_names(-1, {"ROOT"}).empty());
}

}  // namespace
}  // namespace norvel::talvo::library
