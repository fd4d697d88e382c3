// Generated from templates/command_queue.h.in by python3 binding/opencl/generate.py; do not edit.
// An OpenCL 1.0 command queue.
#pragma once

#include "opencl/generic/command_queue.h"
#include "opencl/opencl_1_0/command.h"
#include "opencl/opencl_1_0/event.h"
#include "opencl/opencl_1_0/version.h"

namespace norvel::quarn::opencl_1_0 {

class NORVEL_QUARN_API command_queue final : public generic::command_queue<traits> {
public:
    using generic::command_queue<traits>::command_queue;
};

namespace raw {
inline constexpr generic::raw::raw_id_getter<command_queue> get_raw_command_queue{};
inline constexpr generic::raw::creator<command_queue> create_command_queue{};
}  // namespace raw

}  // namespace norvel::quarn::opencl_1_0
