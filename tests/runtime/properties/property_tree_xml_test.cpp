// The XML rendering: its exact lines, escaping, nesting, and what a real XML parser reads back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "properties/property_tree_xml.h"
#include "sample_tree.h"
#include "xml_summary.h"

namespace norvel::talvo::library {
namespace {

// With children left out, a node holding two strings renders as nine lines, each ending in a
// newline: the opening tag, the three texts, a data element whose num_elements is 2 and whose type
// is "string", one value line per element with a zero-based index, and the two closing tags.
TEST(PropertyTreeXmlTest, NodeWithTwoValuesGivesNineLines) {
    sample_tree tree;
    tree.strings({"N"}, {"F", "D"}, {"a", "b"});
    EXPECT_EQ(property_tree_xml(tree.get_property({"N"}), false),
              "<property>\n<distinct_name>N</distinct_name>\n<friendly_name>F</friendly_name>\n"
              "<description>D</description>\n<data num_elements=\"2\" type=\"string\">\n"
              "<value index=\"0\">a</value>\n<value index=\"1\">b</value>\n</data>\n"
              "</property>\n");
}

TEST(PropertyTreeXmlTest, NodesWithoutDataOrElementsAndTheEmptyProperty) {
    sample_tree tree;
    // ROOT has no values, and its child A holds an empty list of numbers, so the two calls below
    // cover a node with no data and a node with data but no elements.
    tree.plain({"ROOT"}, {"F", "D"}).numbers({"ROOT", "A"}, {"F", "D"}, {});
    // A node built with plain gets no data element at all.
    EXPECT_EQ(property_tree_xml(tree.get_property({"ROOT"}), false),
              "<property>\n<distinct_name>ROOT</distinct_name>\n<friendly_name>F</friendly_name>\n"
              "<description>D</description>\n</property>\n");
    // ROOT has the child A, so this check shows that rendering with false never asks the tree for
    // child names.
    EXPECT_EQ(tree.child_name_requests, 0);
    // An empty number list still renders a data element, with num_elements 0 and type "uint64_t",
    // even though sample_tree stores unsigned long. A has no children, so true adds nothing here.
    EXPECT_EQ(property_tree_xml(tree.get_property({"ROOT", "A"}), true),
              "<property>\n<distinct_name>A</distinct_name>\n<friendly_name>F</friendly_name>\n"
              "<description>D</description>\n<data num_elements=\"0\" type=\"uint64_t\">\n"
              "</data>\n</property>\n");
    // A default property_base, which is what sample_tree returns for an unknown path, renders as
    // one self-closing tag with no trailing newline.
    EXPECT_EQ(property_tree_xml(std::make_shared<property_base>(), true), "<property/>");
}

TEST(PropertyTreeXmlTest, TextsAreEscapedByteByByte) {
    sample_tree tree;
    tree.strings({"a<b"}, {"'\"&", "x>y"}, {"<&>"});
    const std::string xml = property_tree_xml(tree.get_property({"a<b"}), false);
    // Each of < > & ' " is replaced by its entity in all four kinds of text, values included. Each
    // find checks only that the escaped line is present somewhere.
    EXPECT_NE(xml.find("<distinct_name>a&lt;b</distinct_name>"), std::string::npos);
    EXPECT_NE(xml.find("<friendly_name>&apos;&quot;&amp;</friendly_name>"), std::string::npos);
    EXPECT_NE(xml.find("<description>x&gt;y</description>"), std::string::npos);
    EXPECT_NE(xml.find("<value index=\"0\">&lt;&amp;&gt;</value>"), std::string::npos);
}

TEST(PropertyTreeXmlTest, ChildrenNestInsideTheirParentEachFollowedByANewline) {
    sample_tree tree;
    // R lists GONE and then C, but GONE is never added as a node, so it answers with the empty
    // property.
    tree.plain({"R"}, {"F", "D"}).listed_only({"R"}, "GONE").plain({"R", "C"}, {"F", "D"});
    const std::string child =
        "<property>\n<distinct_name>C</distinct_name>\n<friendly_name>F</friendly_name>\n"
        "<description>D</description>\n</property>\n";
    // Children come after the parent's description in list order, and each is followed by an extra
    // newline. GONE becomes "<property/>\n". C's text already ends in a newline, so one more
    // leaves a blank line before "</property>".
    EXPECT_EQ(property_tree_xml(tree.get_property({"R"}), true),
              "<property>\n<distinct_name>R</distinct_name>\n<friendly_name>F</friendly_name>\n"
              "<description>D</description>\n<property/>\n" +
                  child + "\n</property>\n");
}

// Names, texts and values carry characters that need escaping. There is an empty value, a
// grandchild under a string node, and a listed-only child.
TEST(PropertyTreeXmlTest, ParserReadsBackNamesTextsValuesAndNesting) {
    sample_tree tree;
    tree.plain({"ROOT"}, {"Root", "The root."})
        .strings({"ROOT", "a<b&c'\"d"}, {"x'y", "<&>"}, {"v\"1", ""})
        .numbers({"ROOT", "a<b&c'\"d", "N"}, {"n", "d"}, {7, 8, 9})
        .listed_only({"ROOT"}, "GONE")
        .plain({"ROOT", "Z"}, {"z", "zz"});
    // The fields are separated by tabs: nesting depth, name, friendly name, description, then
    // type, count and the values joined by "|". A node without data shows "-". For example, the
    // values "v\"1" and "" read back as "v\"1|".
    const std::vector<std::string> expected{
        "0\tROOT\tRoot\tThe root.\t-",
        "1\ta<b&c'\"d\tx'y\t<&>\tstring\t2\tv\"1|",
        "2\tN\tn\td\tuint64_t\t3\t7|8|9",
        "1\t<empty>",
        "1\tZ\tz\tzz\t-",
    };
    // The XML goes to a file in the test's temporary directory and is read by Python's parser. A
    // document that does not parse gives the parser's complaint instead of these lines.
    EXPECT_EQ(parsed_xml_summary(property_tree_xml(tree.get_property({"ROOT"}), true),
                                 ::testing::TempDir()),
              expected);
}

}  // namespace
}  // namespace norvel::talvo::library
