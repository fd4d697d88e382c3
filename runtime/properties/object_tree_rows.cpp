// Finding a kernel or program tree row by path, and a node's listed children.
#include "properties/object_tree_rows.h"

namespace norvel::talvo::library {

// Compares a '/'-joined row path with the path's elements without building a string. Each element
// after the first must follow one '/', and the joined text must be used up. E.g. "ROOT/OPENCL"
// matches {"ROOT", "OPENCL"} but not {"ROOT"}, which leaves "/OPENCL" over.
bool path_is(std::string_view joined, const property_path& path) {
    // An empty path matches no row.
    if (path.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i != 0) {
            if (start >= joined.size() || joined[start] != '/') {
                return false;
            }
            ++start;
        }
        const std::string& element = path[i];
        // An element holding the separator would pass for two.
        if (element.find('/') != std::string::npos ||
            joined.compare(start, element.size(), element) != 0) {
            return false;
        }
        start += element.size();
    }
    return start == joined.size();
}

std::optional<std::size_t> find_object_node(std::span<const object_node_row> rows, int version,
                                            const property_path& path) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The first row of the version that matches wins; its index also picks the reader in
        // kernel_tree.cpp.
        if (rows[row].in_version(version) && path_is(rows[row].path, path)) {
            return row;
        }
    }
    return std::nullopt;
}

std::vector<std::string> object_node_children(std::span<const object_node_row> rows, int version,
                                              const property_path& path) {
    std::vector<std::string> names;
    // A path the version does not know gets an empty list.
    if (!find_object_node(rows, version, path)) {
        return names;
    }
    for (const object_node_row& row : rows) {
        // A row with an empty parent is never listed as a child. Names come out in row order.
        if (row.in_version(version) && !row.parent().empty() && path_is(row.parent(), path)) {
            names.emplace_back(row.name());
        }
    }
    return names;
}

}  // namespace norvel::talvo::library
