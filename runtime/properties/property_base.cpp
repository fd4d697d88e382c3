// Checks and child lookups of a property node.
#include "properties/property_base.h"

#include <stdexcept>

namespace norvel::talvo::library {

property_base::property_base(property_interface* owner, const property_path& path,
                             const std::string& distinct_name, const std::string& friendly_name,
                             const std::string& description)
    : owner_(owner),
      path_(path),
      distinct_name_(distinct_name),
      friendly_name_(friendly_name),
      description_(description) {}

// Only nodes without values reach this base version, because the property template overrides it.
// Asking an empty or value-less node for its type therefore throws instead of answering a type.
property_data_type property_base::data_type() const {
    throw std::logic_error("This property has no data, therefore it cannot have a type.");
}

void property_base::check_valid_interface() const {
    if (owner_ == nullptr) {
        // A default-constructed node has a null owner and always fails here.
        throw std::logic_error(
            "Expected property to have a valid pointer to an object inherited from "
            "property_interface.");
    }
}

// The empty property is exactly the node without owner, so the owner test reports it.
void property_base::check_non_empty() const {
    check_valid_interface();
}

void property_base::check_has_data() const {
    // The owner test runs first, so an empty property reports the missing owner rather than only
    // the missing data.
    check_non_empty();
    if (!has_data()) {
        throw std::logic_error("Expected property to contain data.");
    }
}

std::shared_ptr<property_base> property_base::get_child_property_by_name(
    const std::string& name) const {
    check_valid_interface();
    // The child path is this node's path plus one element. For example, {ROOT, OPENCL} with the
    // name CL_PROGRAM_SOURCE gives {ROOT, OPENCL, CL_PROGRAM_SOURCE}.
    property_path child_path = path_;
    child_path.push_back(name);
    return owner_->get_property(child_path);
}

std::vector<std::shared_ptr<property_base>> property_base::get_all_children_properties() const {
    check_valid_interface();
    std::vector<std::shared_ptr<property_base>> children;
    // The names come from the owner's get_child_names, and each child is fetched again through
    // get_property. The result holds one entry per listed name, in the owner's order.
    for (const std::string& name : owner_->get_child_names(path_)) {
        children.push_back(get_child_property_by_name(name));
    }
    return children;
}

}  // namespace norvel::talvo::library
