// The one way the object trees make a node: the texts of the distinct name (the path's last
// element) from the object kind's dictionary, and the values, if any, moved in.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "properties/property.h"
#include "properties/property_base.h"
#include "properties/property_dictionary.h"

namespace norvel::talvo::library {

// Throws std::logic_error for an empty path, before anything else; a name the dictionary lacks
// throws there, and nothing is built.
const std::string& described_name(const property_path& path);

// A node without values.
std::shared_ptr<property_base> make_described_property(const property_dictionary& dictionary,
                                                       property_interface* owner,
                                                       const property_path& path);

// A node of values of type T (bool, unsigned char, unsigned long or std::string).
template <typename T>
std::shared_ptr<property_base> make_described_property(
    const property_dictionary& dictionary, property_interface* owner, const property_path& path,
    std::vector<typename property_values<T>::stored> values) {
    const std::string& name = described_name(path);
    const std::string& friendly_name = dictionary.friendly_name(name);
    const std::string& description = dictionary.description(name);
    return std::make_shared<property<T>>(owner, path, name, friendly_name, description,
                                         std::move(values));
}

}  // namespace norvel::talvo::library
