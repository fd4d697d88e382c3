#include "interface/memory_in_use.h"

#include <exception>

#include "interface/abi_bridge.h"
#include "objects/logger.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/scheduler.h"

namespace norvel::talvo::library {

memory_in_use::~memory_in_use() {
    for (const auto& memory : used_) {
        if (!bridge_.end_memory_use(memory))
            continue;
        // The release that dropped the last handle left the freeing to this request, which
        // reports only its own outcome.
        try {
            scheduler_.submit(logical_ir::free_memory::create(memory));
        } catch (const std::exception& failure) {
            log_error("Failed to free a released memory object: {}", failure.what());
        } catch (...) {
            log_error("Failed to free a released memory object.");
        }
    }
}

std::shared_ptr<library_memory> memory_in_use::use(const talvo_abi_memory_s* handle) {
    // Room first: a use counted must be ended.
    used_.reserve(used_.size() + 1);
    used_.push_back(bridge_.use_memory(handle));
    return used_.back();
}

}  // namespace norvel::talvo::library
