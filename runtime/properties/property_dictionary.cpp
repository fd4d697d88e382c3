// Insert and lookups of a property dictionary.
#include "properties/property_dictionary.h"

#include <stdexcept>

namespace norvel::talvo::library {
namespace {

// Both getters use this. An unknown name throws logic_error quoting the name instead of answering
// an empty text, and the returned reference lives as long as the dictionary.
const std::string& find_text(const std::unordered_map<std::string, std::string>& texts,
                             const std::string& field_name) {
    const auto found = texts.find(field_name);
    if (found == texts.end()) {
        throw std::logic_error("Could not find the fieldname \"" + field_name +
                               "\" in the property dictionary.");
    }
    return found->second;
}

}  // namespace

void property_dictionary::insert(const std::string& field_name, const std::string& friendly_name,
                                 const std::string& description) {
    // Both maps are checked before either is changed, so a duplicate insert throws and leaves the
    // dictionary as it was.
    if (friendly_names_.contains(field_name) || descriptions_.contains(field_name)) {
        throw std::logic_error("Inserting a duplicate entry for the fieldname \"" + field_name +
                               "\" into the property dictionary.");
    }
    friendly_names_.emplace(field_name, friendly_name);
    // The second emplace can throw, for instance on a failed allocation. The catch removes the
    // first entry and rethrows the same exception.
    try {
        descriptions_.emplace(field_name, description);
    } catch (...) {
        // A name is a key of both maps or of neither.
        friendly_names_.erase(field_name);
        throw;
    }
}

const std::string& property_dictionary::friendly_name(const std::string& field_name) const {
    return find_text(friendly_names_, field_name);
}

const std::string& property_dictionary::description(const std::string& field_name) const {
    return find_text(descriptions_, field_name);
}

}  // namespace norvel::talvo::library
