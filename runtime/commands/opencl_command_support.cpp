/*
 * Defines device_of, the one non-template helper the OpenCL commands share.
 */
#include "commands/opencl_command_support.h"

#include <stdexcept>

namespace norvel::talvo::library::device_ir {

std::shared_ptr<library_device> device_of(const device_command& command) {
    // Read at run time from the command's physical operation, not stored in the command.
    auto device = command.get_physical_operation()->device();
    if (device == nullptr)
        throw std::logic_error(
            "No device associated with a device command that requires a device. This is an "
            "error.");
    return device;
}

}  // namespace norvel::talvo::library::device_ir
