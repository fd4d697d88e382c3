// The smallest piece of a device's work, run by that device's worker: one OpenCL command, one
// host step, or one half of a hand-over between devices. A leaf of the operation state machine
// (its only child is itself): submitted once, then finished once, with an error or without,
// which it reports to its parent physical operation after its own lock is released.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "scheduler/operation_state.h"
#include "scheduler/physical_operation.h"

namespace norvel::talvo::library::device_ir {

class device_command : public std::enable_shared_from_this<device_command> {
public:
    virtual ~device_command() = default;
    device_command(const device_command&) = delete;
    device_command& operator=(const device_command&) = delete;

    virtual std::string to_string() const = 0;

    std::shared_ptr<physical_ir::physical_operation> get_physical_operation() const {
        return physical_operation_;
    }

    void set_submitted() { state_.set_submitted(); }
    void set_complete();
    // The first error wins; a later one on a failed command is ignored.
    void set_error(const std::exception_ptr& error);

    bool is_complete() const { return state_.is_complete(); }
    // Null while running and after success.
    std::exception_ptr get_error() const { return state_.get_error(); }

protected:
    // The parent must not be null: every command reports to it from the worker.
    explicit device_command(std::shared_ptr<physical_ir::physical_operation> parent);

private:
    void report_to_parent(const operation_completion& completion) const;

    operation_state state_;
    std::shared_ptr<physical_ir::physical_operation> physical_operation_;
};

}  // namespace norvel::talvo::library::device_ir
