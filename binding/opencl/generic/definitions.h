// Every member definition of the class templates and the discovery templates: what the one
// source file of each version namespace needs to instantiate them. Nothing else includes it,
// so clients link to those instances instead of compiling their own.
#pragma once

#include "opencl/generic/device_impl.h"
#include "opencl/generic/find_devices.h"
#include "opencl/generic/platform_impl.h"
#include "opencl/generic/wrapper_impl.h"
