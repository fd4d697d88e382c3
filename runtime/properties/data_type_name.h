// The names of the data types, as property records and tree texts show them.
#pragma once

#include <string>

#include "objects/data_types.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

// "uint64_t" for 9; throws std::logic_error "Unsupported type." outside 1 to 68.
std::string data_type_to_string(property_data_type code);

// The name of the type of the node's values; the node must carry data.
std::string data_type_name(const property_base& node);

}  // namespace norvel::talvo::library
