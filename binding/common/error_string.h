// The fixed English sentence of an OpenCL status.
#pragma once

#include <string>

#include "common/error_code.h"
#include "common/export.h"

namespace norvel::quarn::common {

// "Unknown error." for every status the binding has no sentence for.
NORVEL_QUARN_API std::string get_error_string(error_code code);

}  // namespace norvel::quarn::common
