/*
 * Turns a status into its fixed sentence; error_classes.def expands into one switch case per
 * status, beside success.
 */
#include "common/error_string.h"

namespace norvel::quarn::common {

std::string get_error_string(error_code code) {
    switch (code) {
    case error_code::success:
        return "Success.";
#define NORVEL_QUARN_ERROR_CLASS(status, name, base, text) \
    case error_code::name:                                 \
        return text;
#include "common/error_classes.def"
    }
    // Reached by values outside the enumerators, which the int32 enum can still hold.
    return "Unknown error.";
}

}  // namespace norvel::quarn::common
