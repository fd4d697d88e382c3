// The three process-wide property dictionaries of devices, kernels and programs, each built on
// first use from its ordered entry list and only read afterwards.
#pragma once

#include <span>

#include "properties/property_dictionary.h"

namespace norvel::talvo::library {

const property_dictionary& device_property_dictionary();
const property_dictionary& kernel_property_dictionary();
const property_dictionary& program_property_dictionary();

// The entries in insertion order.
std::span<const property_dictionary_entry> device_property_entries();
std::span<const property_dictionary_entry> kernel_property_entries();
std::span<const property_dictionary_entry> program_property_entries();

property_dictionary build_device_property_dictionary();
property_dictionary build_kernel_property_dictionary();
property_dictionary build_program_property_dictionary();

// True when no entry is left unwritten, as a list with fewer rows than its size would be.
consteval bool every_entry_named(std::span<const property_dictionary_entry> entries) {
    for (const property_dictionary_entry& entry : entries) {
        if (entry.field_name.empty() || entry.friendly_name.empty() || entry.description.empty()) {
            return false;
        }
    }
    return true;
}

// An empty dictionary, then one insert per entry in order.
property_dictionary build_property_dictionary(std::span<const property_dictionary_entry> entries);

}  // namespace norvel::talvo::library
