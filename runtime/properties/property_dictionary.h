// Friendly names and descriptions of the nodes of one object kind, keyed by field name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace norvel::talvo::library {

struct property_dictionary_entry {
    std::string_view field_name;
    std::string_view friendly_name;
    std::string_view description;
};

class property_dictionary {
public:
    // Throws std::logic_error for a name already present; the stored texts stay.
    void insert(const std::string& field_name, const std::string& friendly_name,
                const std::string& description);

    // Throw std::logic_error for a name not present. Names match byte for byte.
    const std::string& friendly_name(const std::string& field_name) const;
    const std::string& description(const std::string& field_name) const;

private:
    std::unordered_map<std::string, std::string> friendly_names_;
    std::unordered_map<std::string, std::string> descriptions_;
};

}  // namespace norvel::talvo::library
