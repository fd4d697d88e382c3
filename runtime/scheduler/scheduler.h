// The point through which every memory and kernel request reaches the devices. A request hands
// its logical operation to submit, which returns once the operation has completed on the
// devices, successfully or not; a failure while it ran stays stored in the operation.
#pragma once

#include <memory>

namespace norvel::talvo::library {

namespace logical_ir {
class logical_operation;
}

class scheduler : public std::enable_shared_from_this<scheduler> {
public:
    scheduler() = default;
    virtual ~scheduler() = default;
    scheduler(const scheduler&) = delete;
    scheduler& operator=(const scheduler&) = delete;

    // Places, dispatches and waits. Failures while building or dispatching the graph throw.
    virtual void submit(std::shared_ptr<logical_ir::logical_operation> operation) = 0;
    // Called with a future's operation before the future is waited on.
    virtual void before_wait(std::shared_ptr<logical_ir::logical_operation> operation) = 0;
};

}  // namespace norvel::talvo::library
