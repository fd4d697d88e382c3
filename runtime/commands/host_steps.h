// The host steps of a lowered graph: what a host function call does when the worker runs it.
// Each holds what it works on and reads the operation's fields only when it runs.
#pragma once

#include <memory>

#include "commands/host_function_call.h"
#include "objects/host_memory.h"
#include "scheduler/physical_kinds.h"

namespace norvel::talvo::library::device_ir {

host_function_call::function allocate_device_memory_step(
    std::shared_ptr<physical_ir::allocate_device_memory> operation);
host_function_call::function allocate_host_memory_step(
    std::shared_ptr<physical_ir::allocate_host_memory> operation);
host_function_call::function free_host_memory_step(
    std::shared_ptr<physical_ir::free_host_memory> operation);
host_function_call::function free_device_memory_step(
    std::shared_ptr<physical_ir::free_device_memory> operation);
// The value as stored, no byte swap; a range past the memory's end is refused by the memory.
host_function_call::function fill_on_host_step(
    std::shared_ptr<physical_ir::fill_on_host> operation);
host_function_call::function copy_host_to_host_step(
    std::shared_ptr<physical_ir::copy_host_to_host> operation);
// Every element reversed, whatever the byte order of any device.
host_function_call::function convert_endianness_host_step(
    std::shared_ptr<physical_ir::convert_endianness_host> operation);

// The staged device fill of OpenCL 1.0 and 1.1: refuse a range past the target's end before
// anything is allocated, then allocate the staging memory and fill it with the value in the
// byte order of the command's device (the operation's own value unchanged); then, after the
// copy to the device (or behind a failure), release its storage.
host_function_call::function fill_staging_step(
    std::shared_ptr<host_memory> staging, std::shared_ptr<physical_ir::fill_on_device> operation);
host_function_call::function free_staging_step(std::shared_ptr<host_memory> staging);

}  // namespace norvel::talvo::library::device_ir
