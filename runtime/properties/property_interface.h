// What an object that describes itself as a property tree answers: the node at a path and the
// names of that node's children.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace norvel::talvo::library {

class property_base;

// Names from "ROOT" down to one node.
using property_path = std::vector<std::string>;

class property_interface {
public:
    virtual ~property_interface() = default;

    // The node at the path, built afresh; the empty property for a path the tree does not know.
    virtual std::shared_ptr<property_base> get_property(const property_path& path) = 0;

    // The names of the children of the node at the path, in the tree's order.
    virtual std::vector<std::string> get_child_names(const property_path& path) = 0;

protected:
    property_interface() = default;
    property_interface(const property_interface&) = default;
    property_interface& operator=(const property_interface&) = default;
};

}  // namespace norvel::talvo::library
