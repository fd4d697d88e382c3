#include "commands/host_function_call.h"

namespace norvel::talvo::library::device_ir {

host_function_call::host_function_call(std::shared_ptr<physical_ir::physical_operation> parent,
                                       const function& host_function)
    : device_command(std::move(parent)), host_function_(host_function) {}

std::shared_ptr<host_function_call> host_function_call::make(
    std::shared_ptr<physical_ir::physical_operation> parent, const function& host_function) {
    return std::shared_ptr<host_function_call>(
        new host_function_call(std::move(parent), host_function));
}

void host_function_call::run() {
    set_submitted();
    try {
        std::shared_ptr<device_command> self = shared_from_this();
        if (!host_function_)
            throw std::bad_function_call();
        host_function_(std::move(self));
        set_complete();
    } catch (...) {
        set_error(std::current_exception());
    }
}

}  // namespace norvel::talvo::library::device_ir
