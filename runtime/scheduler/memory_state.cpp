/*
 * Records where a memory object's contents live. Each setter stores one place and clears the
 * other, so afterwards at most one is held, and passing null leaves neither.
 */
#include "scheduler/memory_state.h"

#include <utility>

#include "objects/device_memory.h"
#include "objects/host_memory.h"

namespace norvel::talvo::library {

void memory_state::set_host_memory(std::shared_ptr<library::host_memory> memory) {
    host_memory_ = std::move(memory);
    device_memory_.reset();
}

void memory_state::set_device_memory(std::shared_ptr<library::device_memory> memory) {
    host_memory_.reset();
    device_memory_ = std::move(memory);
}

}  // namespace norvel::talvo::library
