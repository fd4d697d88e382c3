// Checks that every row of the data-type table stands at its code and follows the vector rule,
// and answers element sizes.
#include "objects/data_types.h"

#include <stdexcept>

namespace norvel::talvo::library {
namespace {

constexpr std::array<std::uint64_t, 5> vector_widths{2, 3, 4, 8, 16};

// Vector code 14 + 5 * k + j has the lane type of scalar 3 + k and width number j.
constexpr bool rows_follow_the_code_rule() {
    for (property_data_type code = 1; code <= last_data_type; ++code) {
        const data_type_info& row = data_type_of(code);
        if (row.code != code) {
            return false;
        }
        if (code <= 13) {
            if (row.lanes != 1 || static_cast<property_data_type>(row.lane) != code - 1) {
                return false;
            }
            continue;
        }
        const std::uint64_t k = (code - 14) / 5;
        const std::uint64_t j = (code - 14) % 5;
        if (row.lane != data_type_of(3 + k).lane || row.lanes != vector_widths[j]) {
            return false;
        }
    }
    return true;
}
static_assert(rows_follow_the_code_rule());

}  // namespace

std::uint64_t element_size(property_data_type code) {
    if (!is_valid_data_type(code)) {
        throw std::logic_error("Unsupported type.");
    }
    return data_type_of(code).element_size();
}

}  // namespace norvel::talvo::library
