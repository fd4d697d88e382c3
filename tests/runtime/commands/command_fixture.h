// Test helpers for device commands: a submitted physical operation under a waiting logical
// operation, on a fake device, for each command to report to.
#pragma once

#include <cstdint>
#include <memory>

#include "operation_levels.h"
#include "scheduler/physical_kinds.h"

namespace norvel::talvo::library {

struct command_parent {
    std::shared_ptr<fake_device> device = std::make_shared<fake_device>();
    std::shared_ptr<logical_ir::logical_operation> logical = make_waiting_parent();
    std::shared_ptr<physical_ir::physical_operation> physical;

    explicit command_parent(std::uint64_t commands = 1)
        : physical(physical_ir::synchronize_device_to_device_release::create(logical, device,
                                                                             device, 0)) {
        physical->set_device_command_count(commands);
        physical->set_submitted();
    }
};

}  // namespace norvel::talvo::library
