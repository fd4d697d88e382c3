// A host step of a device's work (allocating, freeing, filling or converting memory), run by
// the device's worker in its place among the device's commands. The function receives the
// command, and through it the physical operation and its data.
#pragma once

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

    // Submits, calls the function and completes the command; whatever the function throws
    // fails the command instead and run returns normally. A second run is refused before the
    // function is called.
    void run();

    std::string to_string() const override { return "host_function_call: { }"; }

private:
    host_function_call(std::shared_ptr<physical_ir::physical_operation> parent,
                       const function& host_function);

    function host_function_;
};

}  // namespace norvel::talvo::library::device_ir
