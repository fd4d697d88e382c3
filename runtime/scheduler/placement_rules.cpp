// Finds the rule of a request by its kind, one rule for each kind of the list.
#include "scheduler/placement_rules.h"

namespace norvel::talvo::library {

void place(placement& placed, const logical_ir::logical_operation* operation) {
    using namespace logical_ir;
    logical_kinds::visit(
        operation,
        kind_cases{
            [&](const allocate_memory& request) { place_allocation(placed, request); },
            [&](const free_memory& request) { place_free(placed, request); },
            [&](const fill& request) { place_fill(placed, request); },
            [&](const kernel& request) { place_kernel_call(placed, request); },
            [&](const copy_talvo_to_user& request) { place_read(placed, request); },
            [&](const copy_user_to_talvo& request) { place_write(placed, request); },
            [&](const copy_talvo_to_talvo& request) { place_copy(placed, request); },
        },
        "Logical operation not recognized by the scheduler.");
}

}  // namespace norvel::talvo::library
