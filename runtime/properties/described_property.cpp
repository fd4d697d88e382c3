// The path check and the value-less node of the object trees' one node maker.
#include "properties/described_property.h"

namespace norvel::talvo::library {

// Each node maker calls this first, so an empty path throws before any dictionary lookup.
const std::string& described_name(const property_path& path) {
    if (path.empty()) {
        throw std::logic_error("Expected path to be non-empty.");
    }
    // The reference points into the caller's path, so it stays valid only as long as that path
    // does.
    return path.back();
}

std::shared_ptr<property_base> make_described_property(const property_dictionary& dictionary,
                                                       property_interface* owner,
                                                       const property_path& path) {
    const std::string& name = described_name(path);
    const std::string& friendly_name = dictionary.friendly_name(name);
    const std::string& description = dictionary.description(name);
    // A plain property_base carries no values, unlike the property<T> that the header's template
    // makes.
    return std::make_shared<property_base>(owner, path, name, friendly_name, description);
}

}  // namespace norvel::talvo::library
