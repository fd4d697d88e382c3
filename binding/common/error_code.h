// The OpenCL statuses that the binding knows by name, 0 and the codes of error_classes.def.
#pragma once

#include <cstdint>

namespace norvel::quarn::common {

enum class error_code : std::int32_t {
    success = 0,
#define NORVEL_QUARN_ERROR_CLASS(status, name, base, text) name = status,
#include "common/error_classes.def"
};

}  // namespace norvel::quarn::common
