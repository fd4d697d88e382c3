/*
 * Holds the out-of-line throw that release uses whenever an OpenCL release call reports failure.
 */
#include "opencl/generic/reference_counting.h"

#include "common/errors.h"

namespace norvel::quarn::generic {

void throw_release_failed() {
    throw common::bad_implementation(
        "OpenCL release operations should never fail.  Complain to your vendor.");
}

}  // namespace norvel::quarn::generic
