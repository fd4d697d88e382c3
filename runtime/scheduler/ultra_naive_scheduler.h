// The runtime's one scheduler: places each request from the memory-state table, hands the
// graph to dispatch and waits for the request to complete, one request at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "scheduler/memory_state.h"
#include "scheduler/scheduler.h"

namespace norvel::talvo::library {

class library_device;

class ultra_naive_scheduler final : public scheduler {
public:
    // The device list is fixed once the library has started; host-only steps run on the first.
    explicit ultra_naive_scheduler(std::vector<std::shared_ptr<library_device>> devices);

    // Failures found while placing or dispatching throw, and leave the table as it was; a
    // failure while the request runs stays in the operation.
    void submit(std::shared_ptr<logical_ir::logical_operation> operation) override;
    // Nothing to do: every submitted operation has completed already.
    void before_wait(std::shared_ptr<logical_ir::logical_operation>) override {}

private:
    const std::vector<std::shared_ptr<library_device>> devices_;
    // Held for the whole of a submission, the wait included.
    mutable std::mutex mutex_;
    memory_state_table table_;
    std::uint64_t last_sync_id_ = 0;
};

}  // namespace norvel::talvo::library
