// The rows of one OpenCL version's device tree, found by path, with the listed children of
// each; built once per version on first use and only read afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

class device_tree_index {
public:
    explicit device_tree_index(int version_index);

    // The row of the version whose path is the path, or nullptr.
    const std::size_t* find(const property_path& path) const;
    // The listed children of the row, in order.
    const std::vector<std::string>& children(std::size_t row) const { return children_[row]; }

private:
    std::unordered_map<std::string_view, std::size_t> row_by_name_;
    std::vector<std::vector<std::string>> children_;
};

// The index of a version, 0 (the oldest) to version_count - 1 (opencl/versions.h); throws
// std::out_of_range for another.
const device_tree_index& device_tree_index_of(int version_index);

}  // namespace norvel::talvo::library
