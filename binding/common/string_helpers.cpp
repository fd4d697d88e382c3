/*
 * Splits and joins OpenCL name lists; one scanner serves both splits, which differ only in which
 * characters count as separators.
 */
#include "common/string_helpers.h"

#include <cctype>

namespace norvel::quarn::internal {

namespace {

// Alternates skipping separators and taking the run after them, so leading, trailing and repeated
// separators give no empty token, e.g. ";a;;b;" gives a and b.
template <typename IsSeparator>
std::vector<std::string> split(const std::string& text, IsSeparator is_separator) {
    std::vector<std::string> tokens;
    std::string::size_type begin = 0;
    while (begin < text.size()) {
        while (begin < text.size() && is_separator(text[begin])) {
            ++begin;
        }
        auto end = begin;
        while (end < text.size() && !is_separator(text[end])) {
            ++end;
        }
        // False only when the skipped separators reached the end of the text.
        if (end > begin) {
            tokens.emplace_back(text, begin, end - begin);
        }
        begin = end;
    }
    return tokens;
}

}  // namespace

std::vector<std::string> split_space(const std::string& text) {
    // isspace is only defined for values of unsigned char: bytes from 0x80 up must not reach
    // it as negative numbers.
    return split(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> split_semicolon(const std::string& text) {
    return split(text, [](char c) { return c == ';'; });
}

// An empty list gives an empty string; empty names survive here but are lost by split_semicolon.
std::string join_semicolon(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            joined += ';';
        }
        joined += names[i];
    }
    return joined;
}

}  // namespace norvel::quarn::internal
