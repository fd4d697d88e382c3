// Builders and getters of the three dictionaries. Each instance is a function-local static, so
// concurrent first callers wait for one build, and a build that throws is tried again.
#include "properties/property_dictionaries.h"

#include <string>

namespace norvel::talvo::library {

property_dictionary build_property_dictionary(std::span<const property_dictionary_entry> entries) {
    property_dictionary dictionary;
    for (const property_dictionary_entry& entry : entries) {
        dictionary.insert(std::string(entry.field_name), std::string(entry.friendly_name),
                          std::string(entry.description));
    }
    return dictionary;
}

property_dictionary build_device_property_dictionary() {
    return build_property_dictionary(device_property_entries());
}

property_dictionary build_kernel_property_dictionary() {
    return build_property_dictionary(kernel_property_entries());
}

property_dictionary build_program_property_dictionary() {
    return build_property_dictionary(program_property_entries());
}

const property_dictionary& device_property_dictionary() {
    static const property_dictionary dictionary = build_device_property_dictionary();
    return dictionary;
}

const property_dictionary& kernel_property_dictionary() {
    static const property_dictionary dictionary = build_kernel_property_dictionary();
    return dictionary;
}

const property_dictionary& program_property_dictionary() {
    static const property_dictionary dictionary = build_program_property_dictionary();
    return dictionary;
}

}  // namespace norvel::talvo::library
