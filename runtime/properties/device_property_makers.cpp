// The device tree's node kinds over the one node maker and the device dictionary.
#include "properties/device_property_makers.h"

#include <utility>

#include "properties/described_property.h"
#include "properties/property_dictionaries.h"

namespace norvel::talvo::library {

// Each maker supplies the device dictionary and the value type, and leaves the path check, the
// text lookups and the construction to make_described_property.
std::shared_ptr<property_base> make_device_property(property_interface* owner,
                                                    const property_path& path) {
    return make_described_property(device_property_dictionary(), owner, path);
}

std::shared_ptr<property_base> make_device_bool_property(property_interface* owner,
                                                         const property_path& path,
                                                         const bool& value) {
    // The brace list gives a one-element vector of the bool node's stored values, made from 1U or
    // 0U.
    return make_described_property<bool>(device_property_dictionary(), owner, path,
                                         {value ? 1U : 0U});
}

std::shared_ptr<property_base> make_device_ulong_property(property_interface* owner,
                                                          const property_path& path,
                                                          const std::uint64_t& value) {
    // {value} is a vector of size one, so the value is the node's only element.
    return make_described_property<unsigned long>(device_property_dictionary(), owner, path,
                                                  {value});
}

std::shared_ptr<property_base> make_device_uint_property(property_interface* owner,
                                                         const property_path& path,
                                                         const std::uint32_t& value) {
    // Uses the same unsigned long node as the 64-bit maker, so a 32-bit 7 and a 64-bit 7 give
    // alike nodes.
    return make_described_property<unsigned long>(device_property_dictionary(), owner, path,
                                                  {value});
}

std::shared_ptr<property_base> make_device_ulong3_property(
    property_interface* owner, const property_path& path,
    const std::array<std::uint64_t, 3>& value) {
    // The node always has three elements, even when all of them are zero.
    return make_described_property<unsigned long>(device_property_dictionary(), owner, path,
                                                  {value[0], value[1], value[2]});
}

std::shared_ptr<property_base> make_device_string_property(property_interface* owner,
                                                           const property_path& path,
                                                           std::string value) {
    // Wrapped in a one-element vector, so an empty string still gives one element, unlike an empty
    // list.
    std::vector<std::string> values;
    // The parameter was taken by value, so moving it avoids a second copy of the text.
    values.push_back(std::move(value));
    return make_described_property<std::string>(device_property_dictionary(), owner, path,
                                                std::move(values));
}

std::shared_ptr<property_base> make_device_string_list_property(property_interface* owner,
                                                                const property_path& path,
                                                                std::vector<std::string> value) {
    // The caller's vector moves in whole, and its size and order become the node's.
    return make_described_property<std::string>(device_property_dictionary(), owner, path,
                                                std::move(value));
}

}  // namespace norvel::talvo::library
