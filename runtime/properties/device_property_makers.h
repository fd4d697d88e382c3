// The device tree's seven node kinds, each made with the device dictionary's texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "properties/property_base.h"

namespace norvel::talvo::library {

// Each throws std::logic_error "Expected path to be non-empty." for an empty path, and the
// dictionary's std::logic_error for a distinct name it lacks.
std::shared_ptr<property_base> make_device_property(property_interface* owner,
                                                    const property_path& path);
// One 32-bit word, 1 or 0.
std::shared_ptr<property_base> make_device_bool_property(property_interface* owner,
                                                         const property_path& path,
                                                         const bool& value);
std::shared_ptr<property_base> make_device_ulong_property(property_interface* owner,
                                                          const property_path& path,
                                                          const std::uint64_t& value);
// Widened to 64 bits: every integer of a tree is an unsigned 64-bit element.
std::shared_ptr<property_base> make_device_uint_property(property_interface* owner,
                                                         const property_path& path,
                                                         const std::uint32_t& value);
// Dimensions 0, 1 and 2, in that order.
std::shared_ptr<property_base> make_device_ulong3_property(
    property_interface* owner, const property_path& path,
    const std::array<std::uint64_t, 3>& value);
std::shared_ptr<property_base> make_device_string_property(property_interface* owner,
                                                           const property_path& path,
                                                           std::string value);
// One element per entry, in order; an empty list gives a node with data and no elements.
std::shared_ptr<property_base> make_device_string_list_property(property_interface* owner,
                                                                const property_path& path,
                                                                std::vector<std::string> value);

}  // namespace norvel::talvo::library
