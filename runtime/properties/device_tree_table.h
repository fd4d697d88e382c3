// The device tree of every OpenCL version as one table (device_tree_rows.def): each row's
// path, kind, versions and presence. The values' sources are read where the rows are expanded
// per version (device_tree.cpp).
#pragma once

#include <cstddef>
#include <string_view>

#include "opencl/generic/version.h"

namespace norvel::talvo::library {

enum class device_node_kind { value_less, flag, number64, number32, triple, text, text_list };

// listed: a child of its parent; image_member: listed, but answered only while the device
// supports images; unlisted: answered when asked for by path, never listed.
enum class device_node_presence { listed, image_member, unlisted };

struct device_node_row {
    std::string_view path;  // "ROOT/OPENCL/CL_DEVICE_NAME"
    device_node_kind kind;
    int first;  // version indexes (opencl/versions.h), both included
    int last;
    device_node_presence presence;

    constexpr bool in_version(int index) const { return first <= index && index <= last; }
    constexpr std::string_view name() const { return path.substr(path.rfind('/') + 1); }
    // The parent's path; empty for ROOT.
    constexpr std::string_view parent() const {
        const std::size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    }
};

inline constexpr device_node_row device_node_rows[] = {
#define NORVEL_DEVICE_NODE(path, kind, source, first, last, presence)           \
    {path, device_node_kind::kind, quarn::generic::first, quarn::generic::last, \
     device_node_presence::presence},
#include "properties/device_tree_rows.def"
};

inline constexpr std::size_t device_node_row_count = std::size(device_node_rows);

namespace detail {

// Every row but ROOT has a parent row before it that every version of the row has too, and
// no two rows of one version share a name.
consteval bool device_rows_form_trees() {
    for (std::size_t i = 0; i < device_node_row_count; ++i) {
        const device_node_row& row = device_node_rows[i];
        if (row.first > row.last) {
            return false;
        }
        bool parent_found = row.parent().empty() && i == 0;
        for (std::size_t j = 0; j < i; ++j) {
            const device_node_row& other = device_node_rows[j];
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

}  // namespace detail

static_assert(detail::device_rows_form_trees(),
              "Every device node needs a parent before it, and names are unique per version.");

}  // namespace norvel::talvo::library
