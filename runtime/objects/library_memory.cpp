/*
 * Builds the memory object, derives its byte size from type and count, and exposes its fields as a
 * property tree. get_child_names and get_property describe the same tree. Each get_property call
 * creates a new property object that holds a copy of the field's current value.
 */
#include "objects/library_memory.h"

#include <utility>

#include "objects/byte_size.h"
#include "properties/property.h"

namespace norvel::talvo::library {

library_memory::library_memory(std::uint64_t type, std::uint64_t count, std::string label)
    : type_(type), count_(count), label_(std::move(label)) {}

std::uint64_t library_memory::get_size_in_bytes() const {
    return byte_size(type_, count_);
}

std::vector<std::string> library_memory::get_child_names(const property_path& path) {
    if (path == property_path{"ROOT"})
        return {"USER_LABEL", "NUM_ELEMENTS", "TYPE", "OBJECT_ID"};
    // Any other path, including the four leaves, has no children.
    return {};
}

std::shared_ptr<property_base> library_memory::get_property(const property_path& path) {
    using number = property<unsigned long>;
    if (path == property_path{"ROOT"}) {
        return std::make_shared<property_base>(
            this, path, "ROOT", "Root property.",
            "The root property of a memory object, simply provided as the main root element.");
    }
    if (path == property_path{"ROOT", "USER_LABEL"}) {
        return std::make_shared<property<std::string>>(this, path, "USER_LABEL", "User Label",
                                                       "User-supplied label for the memory",
                                                       std::vector<std::string>{label_});
    }
    if (path == property_path{"ROOT", "NUM_ELEMENTS"}) {
        return std::make_shared<number>(
            this, path, "NUM_ELEMENTS", "Number of elements.",
            "The number of elements contained within the memory allocation.",
            std::vector<unsigned long>{count_});
    }
    if (path == property_path{"ROOT", "TYPE"}) {
        return std::make_shared<number>(this, path, "TYPE", "Memory data type",
                                        "The data type of the memory allocation.",
                                        std::vector<unsigned long>{type_});
    }
    if (path == property_path{"ROOT", "OBJECT_ID"}) {
        return std::make_shared<number>(this, path, "OBJECT_ID", "Object Identifier",
                                        "A unique identifier for the TALVO object.",
                                        std::vector<unsigned long>{id_.value()});
    }
    // A path that matches nothing yields a default-constructed property_base, not null, so callers
    // always receive an object.
    return std::make_shared<property_base>();
}

}  // namespace norvel::talvo::library
