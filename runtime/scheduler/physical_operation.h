// One placed step of a logical operation, run by one device's worker: the base of the
// physical kinds. Dispatch sets how many device commands it was lowered into and submits it;
// each command reports once when it has finished, with its error or without. When the last
// has reported, the operation completes and reports once to its parent, with the first error
// its commands gave or without.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "scheduler/logical_operation.h"
#include "scheduler/operation_state.h"

namespace norvel::talvo::library {

class library_device;

namespace physical_ir {

class physical_operation : public std::enable_shared_from_this<physical_operation> {
public:
    virtual ~physical_operation() = default;
    physical_operation(const physical_operation&) = delete;
    physical_operation& operator=(const physical_operation&) = delete;

    virtual std::string to_string() const = 0;

    // The device whose worker runs this step; fixed at construction.
    std::shared_ptr<library_device> device() const { return device_; }

    bool is_complete() const { return state_.is_complete(); }
    std::exception_ptr get_error() const { return state_.get_error(); }
    std::uint64_t get_duration_ns() const { return state_.get_duration_ns(); }

    void set_device_command_count(std::uint64_t count) { state_.set_child_count(count); }
    void set_submitted() { state_.set_submitted(); }
    // A device command finished without error, or (set_error) with one; each counts down.
    void device_command_complete();
    void set_error(const std::exception_ptr& error);
    // Summed here and passed on to the parent.
    void add_duration(std::uint64_t nanoseconds);

protected:
    physical_operation(std::shared_ptr<logical_ir::logical_operation> parent,
                       std::shared_ptr<library_device> device);

private:
    void report_to_parent(const operation_completion& completion) const;

    operation_state state_;
    std::shared_ptr<logical_ir::logical_operation> parent_;
    std::shared_ptr<library_device> device_;
};

}  // namespace physical_ir
}  // namespace norvel::talvo::library
