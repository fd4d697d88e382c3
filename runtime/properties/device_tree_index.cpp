// Finding a device tree row by path: by the path's last element, then the whole path.
#include "properties/device_tree_index.h"

#include <array>
#include <stdexcept>

#include "properties/device_tree_table.h"

namespace norvel::talvo::library {
namespace {

// The path "A/B/C" against the elements A, B, C, byte for byte.
bool same_path(std::string_view joined, const property_path& path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i != 0) {
            if (start >= joined.size() || joined[start] != '/') {
                return false;
            }
            ++start;
        }
        const std::string& element = path[i];
        if (joined.compare(start, element.size(), element) != 0) {
            return false;
        }
        start += element.size();
    }
    return start == joined.size();
}

}  // namespace

device_tree_index::device_tree_index(int version_index) : children_(device_node_row_count) {
    std::unordered_map<std::string_view, std::size_t> row_by_path;
    for (std::size_t row = 0; row < device_node_row_count; ++row) {
        const device_node_row& node = device_node_rows[row];
        if (!node.in_version(version_index)) {
            continue;
        }
        row_by_name_.emplace(node.name(), row);
        row_by_path.emplace(node.path, row);
        if (node.presence != device_node_presence::unlisted && !node.parent().empty()) {
            children_[row_by_path.at(node.parent())].emplace_back(node.name());
        }
    }
}

const std::size_t* device_tree_index::find(const property_path& path) const {
    if (path.empty()) {
        return nullptr;
    }
    const auto found = row_by_name_.find(std::string_view(path.back()));
    if (found == row_by_name_.end() || !same_path(device_node_rows[found->second].path, path)) {
        return nullptr;
    }
    return &found->second;
}

const device_tree_index& device_tree_index_of(int version_index) {
    static const std::array<device_tree_index, 6> indexes{
        device_tree_index(0), device_tree_index(1), device_tree_index(2),
        device_tree_index(3), device_tree_index(4), device_tree_index(5)};
    return indexes.at(static_cast<std::size_t>(version_index));
}

}  // namespace norvel::talvo::library
