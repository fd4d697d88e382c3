// The placement rules, one per kind of request: each adds the request's physical steps to the
// placement and the record changes they imply. Failures found while placing throw
// std::logic_error.
#pragma once

#include "scheduler/logical_kinds.h"
#include "scheduler/placement.h"

namespace norvel::talvo::library {

// By the first rule whose kind the operation has; an empty operation or one of no kind listed
// throws std::logic_error.
void place(placement& placed, const logical_ir::logical_operation* operation);

// memory_rules.cpp
void place_allocation(placement& placed, const logical_ir::allocate_memory& request);
void place_free(placement& placed, const logical_ir::free_memory& request);
void place_fill(placement& placed, const logical_ir::fill& request);

// copy_rules.cpp
void place_read(placement& placed, const logical_ir::copy_talvo_to_user& request);
void place_write(placement& placed, const logical_ir::copy_user_to_talvo& request);
void place_copy(placement& placed, const logical_ir::copy_talvo_to_talvo& request);

// kernel_call_rule.cpp
void place_kernel_call(placement& placed, const logical_ir::kernel& request);

}  // namespace norvel::talvo::library
