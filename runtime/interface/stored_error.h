// Requests that hand out no future (allocate, fill, copy, kernel call) report a failure that
// happened while their work ran as if it had happened during the call.
#pragma once

#include <exception>

#include "scheduler/logical_operation.h"

namespace norvel::talvo::library {

inline void rethrow_stored_error(const logical_ir::logical_operation& operation) {
    if (const std::exception_ptr error = operation.get_error())
        std::rethrow_exception(error);
}

}  // namespace norvel::talvo::library
