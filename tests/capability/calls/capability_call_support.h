// Helpers of the capability-call tests: GoogleTest checks run in a layer child, the devices
// libqv serves there with a call handle each, and capability calls named by their argument
// block.
#pragma once

#include "libqv.h"
#include "libqv_argument_blocks.h"
#include "libqv_command_ids.h"
#include "opencl_layer_child.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace norvel::test {

// Runs the checks (GoogleTest assertions) in the layer child; the child's exit status is 0
// exactly when no check failed.
child_result run_on_layer(const layer_child& child, const std::function<void()>& checks);

struct served_device {
    qv_device_number number = 0;
    int version_index = -1;  // 0 to 5, the capability type minus one
    qv_call_handle* handle = nullptr;
};

// Every device libqv serves, by device number, each with a new call handle.
std::vector<served_device> open_served_devices();
void close_served_devices(const std::vector<served_device>& devices);

// The function whose argument block a block type is.
template <class Block>
inline constexpr qv::opencl_function function_of = qv::opencl_function::count;
#define QV_ARGUMENT_BLOCK(function, ...)                                              \
    template <>                                                                       \
    inline constexpr qv::opencl_function function_of<qv::argument_blocks::function> = \
        qv::opencl_function::function;
#include "qv_argument_blocks.def"

// Runs the block's function on the device with the id of the device's version.
template <class Block>
qv_status call(const served_device& device, Block& block) {
    return qv_call_capability(device.handle,
                              qv::command_ids::get(device.version_index, function_of<Block>),
                              &block, nullptr);
}

// A handle as libqv's callers see one.
template <class Handle>
Handle* as_handle(uint64_t value) {
    return reinterpret_cast<Handle*>(static_cast<uintptr_t>(value));
}

}  // namespace norvel::test
