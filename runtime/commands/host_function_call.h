// A host step of a device's work (allocating, freeing, filling or converting memory), run by
// the device's worker in its place among the device's commands. The function receives the
// command, and through it the physical operation and its data.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "commands/device_command.h"

namespace norvel::talvo::library::device_ir {

class host_function_call final : public device_command {
public:
    using function = std::function<void(std::shared_ptr<device_command>)>;

    static std::shared_ptr<host_function_call> make(
        std::shared_ptr<physical_ir::physical_operation> parent, const function& host_function);
    // A step that releases what earlier steps of its graph made for themselves: it runs behind
    // a failure too (run_failed), so that a failed request leaves nothing allocated.
    static std::shared_ptr<host_function_call> make_cleanup(
        std::shared_ptr<physical_ir::physical_operation> parent, const function& host_function);

    // Submits, calls the function and completes the command; whatever the function throws
    // fails the command instead and run returns normally. A second run is refused before the
    // function is called.
    void run();
    bool is_cleanup() const noexcept { return cleanup_; }
    // For a cleanup behind a failed command: submits, calls the function (a failure of its own
    // leaves the earlier error the one reported) and fails the command with the error.
    void run_failed(const std::exception_ptr& error);

    std::string to_string() const override { return "host_function_call: { }"; }

private:
    host_function_call(std::shared_ptr<physical_ir::physical_operation> parent,
                       const function& host_function, bool cleanup);

    function host_function_;
    bool cleanup_;
};

}  // namespace norvel::talvo::library::device_ir
