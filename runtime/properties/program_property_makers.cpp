// The program tree's node kinds over the one node maker and the program dictionary.
#include "properties/program_property_makers.h"

#include <utility>

#include "properties/described_property.h"
#include "properties/property_dictionaries.h"

namespace norvel::talvo::library {

// Every maker hands over the program dictionary, so a node's friendly name and description come
// from program_property_entries. make_program_node uses this one for rows of kind value_less.
std::shared_ptr<property_base> make_program_property(property_interface* owner,
                                                     const property_path& path) {
    return make_described_property(program_property_dictionary(), owner, path);
}

std::shared_ptr<property_base> make_program_ulong_property(property_interface* owner,
                                                           const property_path& path,
                                                           const std::uint64_t& value) {
    // The value is stored as a one-element list of unsigned long, which property_values maps to
    // the uint64_t data type, so num_elements reports 1.
    return make_described_property<unsigned long>(program_property_dictionary(), owner, path,
                                                  {value});
}

std::shared_ptr<property_base> make_program_string_property(property_interface* owner,
                                                            const property_path& path,
                                                            std::string value) {
    // A single string is wrapped in a one-element list so it uses the same string node as the list
    // maker. The node's data is then an array holding one C string.
    std::vector<std::string> values;
    values.push_back(std::move(value));
    return make_described_property<std::string>(program_property_dictionary(), owner, path,
                                                std::move(values));
}

std::shared_ptr<property_base> make_program_string_list_property(property_interface* owner,
                                                                 const property_path& path,
                                                                 std::vector<std::string> value) {
    // The list is moved in whole. An empty list still gives a node with has_data true and zero
    // elements, and its data pointer is null.
    return make_described_property<std::string>(program_property_dictionary(), owner, path,
                                                std::move(value));
}

std::shared_ptr<property_base> make_program_bytes_property(property_interface* owner,
                                                           const property_path& path,
                                                           std::vector<unsigned char> value) {
    // Each byte is one uint8_t element. An empty vector gives num_elements 0 and a null data
    // pointer.
    return make_described_property<unsigned char>(program_property_dictionary(), owner, path,
                                                  std::move(value));
}

}  // namespace norvel::talvo::library
