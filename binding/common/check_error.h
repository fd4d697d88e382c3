// Turns an OpenCL status into the binding's exception for it.
#pragma once

#include <cstdint>

#include "common/export.h"

namespace norvel::quarn::internal {

// Returns for 0. Throws the status's own class of common/errors.h, or
// common::unknown_opencl_error for a status without one (any value is accepted).
NORVEL_QUARN_API void check_error(std::int32_t status);

}  // namespace norvel::quarn::internal
