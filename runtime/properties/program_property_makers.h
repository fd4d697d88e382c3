// The program tree's node kinds, each made with the program dictionary's texts; its nodes
// without values are made by make_program_property.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "properties/property_base.h"

namespace norvel::talvo::library {

// Each throws std::logic_error "Expected path to be non-empty." for an empty path, and the
// dictionary's std::logic_error for a distinct name it lacks.
std::shared_ptr<property_base> make_program_property(property_interface* owner,
                                                     const property_path& path);
std::shared_ptr<property_base> make_program_ulong_property(property_interface* owner,
                                                           const property_path& path,
                                                           const std::uint64_t& value);
std::shared_ptr<property_base> make_program_string_property(property_interface* owner,
                                                            const property_path& path,
                                                            std::string value);
// One element per entry, in order; an empty list gives a node with data and no elements.
std::shared_ptr<property_base> make_program_string_list_property(property_interface* owner,
                                                                 const property_path& path,
                                                                 std::vector<std::string> value);
// One element per byte, in order.
std::shared_ptr<property_base> make_program_bytes_property(property_interface* owner,
                                                           const property_path& path,
                                                           std::vector<unsigned char> value);

}  // namespace norvel::talvo::library
