// Data-type names by code and of a node's values.
#include "properties/data_type_name.h"

#include <stdexcept>

namespace norvel::talvo::library {

std::string data_type_to_string(property_data_type code) {
    if (!is_valid_data_type(code)) {
        throw std::logic_error("Unsupported type.");
    }
    return std::string(data_type_of(code).name);
}

std::string data_type_name(const property_base& node) {
    node.check_has_data();
    return data_type_to_string(node.data_type());
}

}  // namespace norvel::talvo::library
