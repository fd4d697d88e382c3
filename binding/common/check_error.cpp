/*
 * Maps an OpenCL status to an exception. Each entry of error_classes.def expands into a case that
 * throws its class, and any other nonzero status throws unknown_opencl_error.
 */
#include "common/check_error.h"

#include "common/errors.h"

namespace norvel::quarn::internal {

void check_error(std::int32_t status) {
    switch (status) {
    case 0:
        return;
#define NORVEL_QUARN_ERROR_CLASS(status, name, base, text) \
    case status:                                           \
        throw common::name();
#include "common/error_classes.def"
    default:
        throw common::unknown_opencl_error(status);
    }
}

}  // namespace norvel::quarn::internal
