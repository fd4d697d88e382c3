/*
 * Checks the white-space splitter, the semicolon splitter and the semicolon joiner against tables
 * of inputs and expected results. Each case is traced by its own text, so a failing row names
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/string_helpers.h"

using norvel::quarn::internal::join_semicolon;
using norvel::quarn::internal::split_semicolon;
using norvel::quarn::internal::split_space;
using names = std::vector<std::string>;

namespace {

// One row of a split table: the input text and the tokens it must give, in order.
struct split_case {
    std::string text;
    names expected;
};

}  // namespace

// Any run of the six ASCII white-space characters separates tokens. Leading or trailing runs make
// no empty token, and a semicolon is ordinary text here.
TEST(StringHelpers, SplitSpaceGivesTheTokensBetweenAnyWhiteSpace) {
    const std::vector<split_case> cases = {
        {"", {}},
        {" \t\n\v\f\r ", {}},
        {"cl_khr_fp64", {"cl_khr_fp64"}},
        {" cl_khr_fp64  cl_khr_icd ", {"cl_khr_fp64", "cl_khr_icd"}},
        {"a\tb\nc\rd", {"a", "b", "c", "d"}},
        {"a;b c", {"a;b", "c"}},
        // Bytes from 0x80 up are not white space and stay inside their token.
        {"caf\xc3\xa9 \xa0x", {"caf\xc3\xa9", "\xa0x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_space(c.text), c.expected);
    }
}

// The splitter never trims: ";a;;b;" gives just "a" and "b", while " a " keeps both of its spaces.
TEST(StringHelpers, SplitSemicolonKeepsWhiteSpaceAndDropsEmptyTokens) {
    const std::vector<split_case> cases = {
        {"", {}},
        {";;;", {}},
        {";a;;b;", {"a", "b"}},
        {" a ; b ", {" a ", " b "}},
        {"pocl.add.i8;org.khronos.openvx.scale_image.nn.u8",
         {"pocl.add.i8", "org.khronos.openvx.scale_image.nn.u8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_semicolon(c.text), c.expected);
    }
}

// Empty names are joined like any other, so {"", "b"} gives ";b", and no separator is added before
// the first name or after the last.
TEST(StringHelpers, JoinSemicolonPutsOneSeparatorBetweenNeighboursAndEscapesNothing) {
    const std::vector<std::pair<names, std::string>> cases = {
        {{}, ""},          {{"only"}, "only"},      {{"a", "b", "c"}, "a;b;c"},
        {{"", "b"}, ";b"}, {{"a;b", "c"}, "a;b;c"},
    };
    for (const auto& [list, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(join_semicolon(list), expected);
    }
    // Joining is not reversible for empty names or names holding a semicolon.
    EXPECT_EQ(split_semicolon(join_semicolon({"", "b"})), names{"b"});
}
