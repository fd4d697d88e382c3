// Reads back what an error object records, through its property tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/error_object.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

struct error_reading {
    std::uint64_t type = 0;
    std::string message;
};

inline error_reading read_error(const std::shared_ptr<error_object>& error) {
    const auto type = error->get_property({"ROOT", "EXCEPTION_TYPE"});
    const auto message = error->get_property({"ROOT", "EXCEPTION_MESSAGE"});
    return {*static_cast<const unsigned long*>(type->data()),
            *static_cast<const char* const*>(message->data())};
}

}  // namespace norvel::talvo::library
