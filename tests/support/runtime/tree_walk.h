// What the tree tests over PoCL share: a node as one line and a walk of a whole tree in that
// form, files in and out of a child process, and the checks a child reports to its parent.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "properties/data_type_name.h"
#include "properties/element_text.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

inline const std::string owner_message =
    "Expected property to have a valid pointer to an object inherited from property_interface.";

// One node as a line: depth, the three texts, then "-" for a node without data, or its type,
// count and values joined by '|'; the layout xml_tree_summary.py prints, so the two compare.
inline std::string node_line(const property_base& node, int depth) {
    if (node.is_empty()) {
        return std::to_string(depth) + "\t<empty>";
    }
    std::string line = std::to_string(depth) + "\t" + node.distinct_name() + "\t" +
                       node.friendly_name() + "\t" + node.description() + "\t";
    if (!node.has_data()) {
        return line + "-";
    }
    line += data_type_name(node) + "\t" + std::to_string(node.num_elements()) + "\t";
    for (std::uint64_t i = 0; i < node.num_elements(); ++i) {
        line += (i == 0 ? "" : "|") + element_string_at(node, i);
    }
    return line;
}

inline void walk(const std::shared_ptr<property_base>& node, int depth,
                 std::vector<std::string>& out) {
    out.push_back(node_line(*node, depth));
    if (node->is_empty()) {
        return;
    }
    for (const auto& child : node->get_all_children_properties()) {
        walk(child, depth + 1, out);
    }
}

inline std::vector<std::string> read_lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::string read_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_lines(const std::vector<std::string>& lines, const std::string& file) {
    std::ofstream out(file);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// Failed checks inside a child, printed for the parent; the exit status says whether any.
struct child_checks {
    std::string failures;
    void expect(bool holds, const std::string& what) {
        if (!holds) {
            failures += what + "\n";
        }
    }
    template <typename Call>
    void expect_owner_message(const std::string& what, Call call) {
        try {
            call();
            failures += what + ": nothing raised\n";
        } catch (const std::logic_error& error) {
            if (error.what() != owner_message) {
                failures += what + ": " + error.what() + "\n";
            }
        }
    }
    int exit_status() const {
        std::fputs(failures.c_str(), stdout);
        return failures.empty() ? 0 : 1;
    }
};

}  // namespace norvel::talvo::library
