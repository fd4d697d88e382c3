// A property node: names, texts and, in the derived property template, typed values. A node
// finds its children through the object that built it, its owner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/data_types.h"
#include "properties/property_interface.h"

namespace norvel::talvo::library {

class property_base {
public:
    // The empty property: no owner, no path, empty texts, no data.
    property_base() = default;

    // The owner is not kept alive by the node; whoever holds the node keeps the owner alive.
    property_base(property_interface* owner, const property_path& path,
                  const std::string& distinct_name, const std::string& friendly_name,
                  const std::string& description);

    // Data pointers and C strings point into the node, so it is never copied.
    property_base(const property_base&) = delete;
    property_base& operator=(const property_base&) = delete;

    virtual ~property_base() = default;

    virtual bool has_data() const { return false; }
    // Throws std::logic_error for a node without values.
    virtual property_data_type data_type() const;
    virtual std::uint64_t num_elements() const { return 0; }
    // The first element; a string node answers an array of C strings.
    virtual const void* data() const { return nullptr; }

    const std::string& distinct_name() const { return distinct_name_; }
    const std::string& friendly_name() const { return friendly_name_; }
    const std::string& description() const { return description_; }
    const char* distinct_name_c_str() const { return distinct_name_.c_str(); }
    const char* friendly_name_c_str() const { return friendly_name_.c_str(); }
    const char* description_c_str() const { return description_.c_str(); }
    const property_path& path() const { return path_; }

    bool is_empty() const { return owner_ == nullptr; }
    void check_valid_interface() const;
    void check_non_empty() const;
    void check_has_data() const;

    // The owner's node at this node's path plus the name; the empty property for a name the
    // tree does not know.
    std::shared_ptr<property_base> get_child_property_by_name(const std::string& name) const;
    // One node per child name the owner lists, in its order; empty properties keep their place.
    std::vector<std::shared_ptr<property_base>> get_all_children_properties() const;

private:
    property_interface* owner_ = nullptr;
    property_path path_;
    std::string distinct_name_;
    std::string friendly_name_;
    std::string description_;
};

}  // namespace norvel::talvo::library
