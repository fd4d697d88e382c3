// Finds the rule of a request by its kind, testing the kinds in a fixed order.
#include <stdexcept>

#include "scheduler/placement_rules.h"

namespace norvel::talvo::library {
namespace {

template <typename Kind, typename Rule>
bool place_as(placement& placed, const logical_ir::logical_operation& operation, Rule rule) {
    const auto* request = dynamic_cast<const Kind*>(&operation);
    if (request == nullptr)
        return false;
    rule(placed, *request);
    return true;
}

}  // namespace

void place(placement& placed, const logical_ir::logical_operation* operation) {
    const bool placed_it =
        operation != nullptr &&
        (place_as<logical_ir::allocate_memory>(placed, *operation, place_allocation) ||
         place_as<logical_ir::free_memory>(placed, *operation, place_free) ||
         place_as<logical_ir::fill>(placed, *operation, place_fill) ||
         place_as<logical_ir::kernel>(placed, *operation, place_kernel_call) ||
         place_as<logical_ir::copy_talvo_to_user>(placed, *operation, place_read) ||
         place_as<logical_ir::copy_user_to_talvo>(placed, *operation, place_write) ||
         place_as<logical_ir::copy_talvo_to_talvo>(placed, *operation, place_copy));
    if (!placed_it)
        throw std::logic_error("Logical operation not recognized by the scheduler.");
}

}  // namespace norvel::talvo::library
