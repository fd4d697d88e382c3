/*
 * Builds host_function_call commands, which call a stored function with the command itself as
 * argument, and finishes them. The two factories differ only in the cleanup flag kept in the
 * command. run finishes the command with the function's own outcome, while run_failed calls the
 * function and then finishes with an error passed in.
 */
#include "commands/host_function_call.h"

namespace norvel::talvo::library::device_ir {

host_function_call::host_function_call(std::shared_ptr<physical_ir::physical_operation> parent,
                                       const function& host_function, bool cleanup)
    : device_command(std::move(parent)), host_function_(host_function), cleanup_(cleanup) {}

std::shared_ptr<host_function_call> host_function_call::make(
    std::shared_ptr<physical_ir::physical_operation> parent, const function& host_function) {
    return std::shared_ptr<host_function_call>(
        new host_function_call(std::move(parent), host_function, false));
}

std::shared_ptr<host_function_call> host_function_call::make_cleanup(
    std::shared_ptr<physical_ir::physical_operation> parent, const function& host_function) {
    return std::shared_ptr<host_function_call>(
        new host_function_call(std::move(parent), host_function, true));
}

void host_function_call::run() {
    set_submitted();
    try {
        // Taken before the call so that the function receives a shared owner of this command. A
        // command not held by a shared_ptr throws std::bad_weak_ptr here and ends as an error.
        std::shared_ptr<device_command> self = shared_from_this();
        // An empty function is finished as a std::bad_function_call error rather than as a
        // completion.
        if (!host_function_)
            throw std::bad_function_call();
        host_function_(std::move(self));
        set_complete();
    } catch (...) {
        set_error(std::current_exception());
    }
}

void host_function_call::run_failed(const std::exception_ptr& error) {
    // Submitted first because the state accepts an error only after submission.
    set_submitted();
    try {
        if (host_function_)
            host_function_(shared_from_this());
    } catch (...) {
        // The failure before it is the one reported.
    }
    set_error(error);
}

}  // namespace norvel::talvo::library::device_ir
