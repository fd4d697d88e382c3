// The lowering of one device's graph of physical operations into the graph of device commands
// its work dispatcher runs, one entry per OpenCL version. It makes command objects only (and,
// for a 1.0 or 1.1 device fill, describes staging host memory); every OpenCL call and memory
// step happens later on the device's worker. Once the whole command graph is built, the
// callback is called with every operation and its command sequence.
#pragma once

#include "commands/device_command.h"
#include "devices/device_work_dispatcher.h"
#include "opencl/versions.h"
#include "scheduler/dag_expansion.h"

namespace norvel::talvo::library::device_ir {

using sequence_callback = command_sequence_callback<device_command>;

// The lowering of the version of the traits, instantiated for every version in lowering.cpp,
// and under the name opencl_<version>::lower_to_device_commands of each (opencl/versions.h).
template <typename Traits>
command_dag lower_to_device_commands(const physical_dag& graph, const sequence_callback& callback);

#define NORVEL_TALVO_LOWERING(version)                                           \
    namespace opencl_##version {                                                 \
        command_dag lower_to_device_commands(const physical_dag& graph,          \
                                             const sequence_callback& callback); \
    }
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TALVO_LOWERING)
#undef NORVEL_TALVO_LOWERING

}  // namespace norvel::talvo::library::device_ir
