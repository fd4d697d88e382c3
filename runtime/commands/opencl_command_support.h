// What the OpenCL commands of every version share: the version's name in their texts, the
// OpenCL buffer behind a device memory object, and the device whose byte order values take.
#pragma once

#include <memory>

#include "commands/device_command.h"
#include "devices/library_device.h"
#include "devices/opencl_buffer_allocation.h"
#include "objects/device_memory.h"

namespace norvel::talvo::library::device_ir {

// The name of the version's namespace ("opencl_1_2"), which a command's text starts with.
template <typename Traits>
constexpr const char* opencl_version_name() {
    return Traits::namespace_name;
}

// The buffer of the memory's allocation; an allocation made by a device of another version
// throws std::bad_cast.
template <typename Traits>
typename Traits::buffer& opencl_buffer_of(const device_memory& memory) {
    return dynamic_cast<opencl_buffer_allocation<typename Traits::buffer>&>(memory.get_allocation())
        .get_buffer();
}

// The device of the command's physical operation; none throws std::logic_error "No device
// associated with a device command that requires a device. This is an error.".
std::shared_ptr<library_device> device_of(const device_command& command);

}  // namespace norvel::talvo::library::device_ir
