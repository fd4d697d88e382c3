// Finding a device tree row by path: by the path's last element, then the whole path.
#include "properties/device_tree_index.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "opencl/versions.h"
#include "properties/device_tree_table.h"
#include "properties/object_tree_rows.h"

namespace norvel::talvo::library {

// One slot per row of the whole table, so rows this version lacks keep empty lists.
device_tree_index::device_tree_index(int version_index) : children_(device_node_row_count) {
    std::unordered_map<std::string_view, std::size_t> row_by_path;
    // Rows go in table order, so a parent row must come first, or row_by_path.at throws
    // std::out_of_range.
    for (std::size_t row = 0; row < device_node_row_count; ++row) {
        const device_node_row& node = device_node_rows[row];
        if (!node.in_version(version_index)) {
            continue;
        }
        // Keyed by the last element alone, and emplace keeps the first row if two rows share it.
        row_by_name_.emplace(node.name(), row);
        row_by_path.emplace(node.path, row);
        // Unlisted rows can still be found by find, but they are left out of their parent's
        // children.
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
    if (found == row_by_name_.end() || !path_is(device_node_rows[found->second].path, path)) {
        return nullptr;
    }
    return &found->second;
}

namespace {

template <std::size_t... Version>
std::array<device_tree_index, sizeof...(Version)> indexes_of(std::index_sequence<Version...>) {
    return {device_tree_index(static_cast<int>(Version))...};
}

}  // namespace

const device_tree_index& device_tree_index_of(int version_index) {
    // As a function-local static, this is built for every version once, on the first call, and
    // thread-safely.
    static const auto indexes =
        indexes_of(std::make_index_sequence<quarn::generic::version_count>{});
    // A negative index becomes a huge size_t, so at throws for it too.
    return indexes.at(static_cast<std::size_t>(version_index));
}

}  // namespace norvel::talvo::library
