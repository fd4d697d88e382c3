// Puts the OpenCL test layer in front of PoCL for a benchmark's process.
#pragma once

#include <string>

#include "opencl_layer_control.h"

namespace norvel::bench {

// Unsets the log levels of libqv, the binding and the runtime, so that no log is timed.
void turn_the_logs_off();

// Turns the logs off, writes `config` into a fresh temporary directory and loads the layer
// reading it; returns the directory. Only before anything loads libOpenCL.so.
std::string use_opencl_layer(const norvel::test::opencl_layer_config& config);

// The same with every device presented as `version` ("1.0" ... "2.2").
std::string present_all_through_layer(const char* version);

}  // namespace norvel::bench
