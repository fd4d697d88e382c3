// The rows of the kernel and program trees: each node's path, kind and versions, in the order
// the tree lists them. The tables are small, so a path is found by walking them; nothing is
// indexed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

enum class object_node_kind { value_less, number32, number64, triple, text, text_list, bytes };

struct object_node_row {
    std::string_view path;  // "ROOT/OPENCL/CL_KERNEL_NUM_ARGS"
    object_node_kind kind;
    int first;  // version indexes (opencl/versions.h), both included
    int last;

    constexpr bool in_version(int index) const { return first <= index && index <= last; }
    constexpr std::string_view name() const { return path.substr(path.rfind('/') + 1); }
    // The parent's path; empty for ROOT.
    constexpr std::string_view parent() const {
        const std::size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    }
};

// True when the elements of the path, joined by '/', are the text: byte for byte, case
// counting, nothing trimmed; an element holding '/' matches nothing. The empty path matches no
// text.
bool path_is(std::string_view joined, const property_path& path);

// The row of the version whose path is the path.
std::optional<std::size_t> find_object_node(std::span<const object_node_row> rows, int version,
                                            const property_path& path);

// The names of the version's rows whose parent is the path, in table order.
std::vector<std::string> object_node_children(std::span<const object_node_row> rows, int version,
                                              const property_path& path);

// Every row but the first (ROOT) has a parent row before it that every version of the row has
// too, and no two rows of one version share a name.
consteval bool object_rows_form_tree(std::span<const object_node_row> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const object_node_row& row = rows[i];
        if (row.first > row.last) {
            return false;
        }
        bool parent_found = row.parent().empty() && i == 0;
        for (std::size_t j = 0; j < i; ++j) {
            const object_node_row& other = rows[j];
            if (other.path == row.parent() && other.first <= row.first && row.last <= other.last) {
                parent_found = true;
            }
            if (other.name() == row.name() && other.first <= row.last && row.first <= other.last) {
                return false;
            }
        }
        if (!parent_found) {
            return false;
        }
    }
    return true;
}

}  // namespace norvel::talvo::library
