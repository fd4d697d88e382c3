// The kernel call's tests of its arguments against the kernel, made before anything is
// enqueued: OpenCL implementations end the process on some mismatches rather than fail.
#pragma once

#include "devices/library_kernel.h"
#include "objects/kernel_argument_capture.h"

namespace norvel::talvo::library {

// Where the kernel's device can tell its parameters apart, an argument that does not suit its
// parameter (a value for a pointer, a memory object for a value, local memory for anything but
// a __local pointer) throws std::invalid_argument; arguments beyond the kernel's parameters
// are left to the launch. Local memory arguments that take more than the device's local memory
// in all throw std::runtime_error.
void check_kernel_arguments(const library_kernel& kernel, const kernel_argument_capture& capture);

}  // namespace norvel::talvo::library
