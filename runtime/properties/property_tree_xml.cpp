// XML rendering: one property element per node, children nested before its closing tag.
#include "properties/property_tree_xml.h"

#include <cstdint>
#include <string_view>

#include "properties/data_type_name.h"
#include "properties/element_text.h"
#include "properties/info_answer_memory.h"

namespace norvel::talvo::library {
namespace {

// Appends rather than streams: a whole tree is tens of kilobytes written a byte at a time.
void write_escaped(std::string& out, std::string_view text) {
    // Each byte is checked alone. Bytes of multibyte UTF-8 are never one of the five, so they pass
    // unchanged; "a<b" becomes "a&lt;b".
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
}

// An empty node is a self-closing element with no newline of its own. The parent's loop supplies
// the newline.
void render(std::string& out, const property_base& node, bool children) {
    if (node.is_empty()) {
        out += "<property/>";
        return;
    }
    // All three texts are always written, even when they are empty strings.
    out += "<property>\n<distinct_name>";
    write_escaped(out, node.distinct_name());
    out += "</distinct_name>\n<friendly_name>";
    write_escaped(out, node.friendly_name());
    out += "</friendly_name>\n<description>";
    write_escaped(out, node.description());
    out += "</description>\n";
    // Only nodes with data get a data element. Its values are indexed from 0, and zero elements
    // give an open tag directly followed by the closing one.
    if (node.has_data()) {
        const std::string type = data_type_name(node);
        const std::uint64_t count = node.num_elements();
        out += "<data num_elements=\"";
        write_escaped(out, std::to_string(count));
        out += "\" type=\"";
        write_escaped(out, type);
        out += "\">\n";
        for (std::uint64_t i = 0; i < count; ++i) {
            out += "<value index=\"";
            write_escaped(out, std::to_string(i));
            out += "\">";
            write_escaped(out, element_string_at(node, i));
            out += "</value>\n";
        }
        out += "</data>\n";
    }
    // Children nest after the data and before the closing tag. Each child is followed by a
    // newline, so a non-empty child ends with two and an empty one with one.
    if (children) {
        for (const std::shared_ptr<property_base>& child : node.get_all_children_properties()) {
            render(out, *child, true);
            out += '\n';
        }
    }
    out += "</property>\n";
}

}  // namespace

// The node must be non-null, and there are no field switches. An empty root gives "<property/>"
// with no trailing newline.
std::string property_tree_xml(const std::shared_ptr<property_base>& node, bool children) {
    // Held for the whole render, so every node falls within one reading.
    const info_answer_reading one_reading;
    std::string out;
    render(out, *node, children);
    return out;
}

}  // namespace norvel::talvo::library
