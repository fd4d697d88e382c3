/*
 * Out-of-line constructors and the bounds-checked lookup for the specialization-constant headers;
 * each constant holds its own copy of its value bytes.
 */
#include "objects/ir_header.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "objects/element_value.h"

namespace norvel::talvo::library {

// The value is copied into value_ here, so the caller's buffer need not outlive the constant.
spirv_specialization_constant::spirv_specialization_constant(std::uint64_t id, std::uint64_t type,
                                                             const void* value)
    : id_(id), type_(type), value_(copy_element_value(value, type)) {}

spirv_specialization_constant_array::spirv_specialization_constant_array(
    std::vector<spirv_specialization_constant> entries)
    : entries_(std::move(entries)) {}

const spirv_specialization_constant& spirv_specialization_constant_array::at(
    std::uint64_t index) const {
    if (index >= entries_.size()) {
        // The message names both numbers, e.g. index 3 against 2 entries gives "entry 3 but there
        // are only 2".
        throw std::out_of_range("Attempted to access array entry " + std::to_string(index) +
                                " but there are only " + std::to_string(entries_.size()) +
                                " array elements.");
    }
    return entries_[index];
}

}  // namespace norvel::talvo::library
