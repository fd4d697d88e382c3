// Plain-text rendering: 16-character labels, values listed with their indexes, pre-order.
#include "properties/property_tree_text.h"

#include <cstdint>

#include "properties/data_type_name.h"
#include "properties/element_text.h"
#include "properties/info_answer_memory.h"

namespace norvel::talvo::library {
namespace {

// Bundles the five field switches so the recursion passes them as one argument.
struct text_fields {
    bool name;
    bool friendly_name;
    bool type;
    bool description;
    bool value;
};

// Appends the node's chosen fields in the order name, friendly name, description, type, value,
// then its children pre-order. An empty node adds nothing, not even its blank line, and its
// children are skipped with it.
void render(std::string& out, const property_base& node, bool children, const text_fields& fields) {
    if (node.is_empty()) {
        return;
    }
    if (fields.name) {
        out += "Name          : " + node.distinct_name() + '\n';
    }
    if (fields.friendly_name) {
        out += "Friendly Name : " + node.friendly_name() + '\n';
    }
    if (fields.description) {
        out += "Description   : " + node.description() + '\n';
    }
    // A node without data counts as zero elements, so num_elements is never asked, and a node with
    // no elements gets neither a type line nor a value line.
    const std::uint64_t count = node.has_data() ? node.num_elements() : 0;
    if (count > 0) {
        if (fields.type) {
            out += "Type          : " + data_type_name(node) + '\n';
        }
        // One element fits on one line. Three elements give "Value : { ", then three lines of 21
        // spaces plus "[0]  x" and so on, then 16 spaces and "} ".
        if (fields.value && count == 1) {
            out += "Value         : " + element_string_at(node, 0) + '\n';
        } else if (fields.value) {
            out += "Value         : { \n";
            for (std::uint64_t i = 0; i < count; ++i) {
                out += std::string(21, ' ') + '[' + std::to_string(i) + "]  " +
                       element_string_at(node, i) + '\n';
            }
            out += std::string(16, ' ') + "} ";
        }
    }
    // Ends a multi-value block's "} " line and leaves a blank line after every rendered node.
    out += '\n';
    if (children) {
        for (const std::shared_ptr<property_base>& child : node.get_all_children_properties()) {
            render(out, *child, true, fields);
        }
    }
}

}  // namespace

std::string property_tree_text(const std::shared_ptr<property_base>& node, bool children, bool name,
                               bool friendly_name, bool type, bool description, bool value) {
    const text_fields fields{name, friendly_name, type, description, value};
    // The node must be non-null. An empty root, or no switch set, gives the empty string before
    // any child is built.
    if (node->is_empty() || !(name || friendly_name || type || description || value)) {
        return {};
    }
    // Held for the whole render, so every node falls within one reading.
    const info_answer_reading one_reading;
    std::string out;
    render(out, *node, children, fields);
    return out;
}

}  // namespace norvel::talvo::library
