/*
 * Holds one recorded exception and exposes it through the property tree. get_child_names and
 * get_property answer the same three paths, ROOT and its two leaves, and get_property builds a new
 * property object on each call from the stored message and type. A nested error can be attached at
 * most once and is reached only through get_nested_error.
 */
#include "objects/error_object.h"

#include <stdexcept>
#include <utility>

#include "properties/property.h"

namespace norvel::talvo::library {

error_object::error_object(std::uint64_t exception_type, std::string message)
    : message_(std::move(message)), exception_type_(exception_type) {}

std::shared_ptr<error_object> error_object::set_nested_error(std::uint64_t exception_type,
                                                             std::string message) {
    // Allowing only one call means a handle already returned for the nested error keeps naming the
    // error that is stored.
    if (nested_error_ != nullptr) {
        throw std::logic_error("Error object already has a nested error, cannot set another one.");
    }
    nested_error_ = std::make_shared<error_object>(exception_type, std::move(message));
    return nested_error_;
}

std::vector<std::string> error_object::get_child_names(const property_path& path) {
    if (path == property_path{"ROOT"})
        return {"EXCEPTION_TYPE", "EXCEPTION_MESSAGE"};
    return {};
}

std::shared_ptr<property_base> error_object::get_property(const property_path& path) {
    if (path == property_path{"ROOT"}) {
        return std::make_shared<property_base>(
            this, path, "ROOT", "Root property.",
            "The root property of an error, simply provided as the main root element.");
    }
    if (path == property_path{"ROOT", "EXCEPTION_MESSAGE"}) {
        return std::make_shared<property<std::string>>(
            this, path, "EXCEPTION_MESSAGE", "Exception message.",
            "A helpful message relating to the exception encountered.",
            std::vector<std::string>{message_});
    }
    if (path == property_path{"ROOT", "EXCEPTION_TYPE"}) {
        return std::make_shared<property<unsigned long>>(
            this, path, "EXCEPTION_TYPE", "Exception type.", "The type of exception encountered.",
            std::vector<unsigned long>{exception_type_});
    }
    // Any other path gets an empty default property instead of an exception.
    return std::make_shared<property_base>();
}

}  // namespace norvel::talvo::library
