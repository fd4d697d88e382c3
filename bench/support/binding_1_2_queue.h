// The binding's OpenCL 1.2 objects a benchmark compares against, and their raw OpenCL handles
// for the direct side. Header only: the benchmarks reach the binding through different targets.
#pragma once

#include <CL/cl.h>

#include <stdexcept>
#include <vector>

#include "opencl/opencl_1_2/command_queue.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_1_2/kernel.h"
#include "opencl/opencl_1_2/memory_object.h"

namespace norvel::bench {

namespace cl12 = norvel::quarn::opencl_1_2;

inline std::vector<cl12::device> devices_1_2() {
    std::vector<cl12::device> devices = cl12::get_all_devices();
    if (devices.empty())
        throw std::runtime_error("no OpenCL 1.2 device");
    return devices;
}

// A context and an in-order queue on the first OpenCL 1.2 device.
struct binding_1_2_queue {
    std::vector<cl12::device> devices = devices_1_2();
    cl12::context context = cl12::create_context({}, {devices.front()}, nullptr, nullptr);
    cl12::command_queue queue = context.create_command_queue(devices.front(), false, false);
};

inline cl_device_id raw_device(const cl12::device& device) {
    return reinterpret_cast<cl_device_id>(cl12::raw::get_raw_device_id(device));
}
inline cl_command_queue raw_queue(const cl12::command_queue& queue) {
    return reinterpret_cast<cl_command_queue>(cl12::raw::get_raw_command_queue(queue));
}
inline cl_mem raw_buffer(const cl12::memory_object& buffer) {
    return reinterpret_cast<cl_mem>(cl12::raw::get_raw_memory_object(buffer));
}
inline cl_kernel raw_kernel(const cl12::kernel& kernel) {
    return reinterpret_cast<cl_kernel>(cl12::raw::get_raw_kernel(kernel));
}

}  // namespace norvel::bench
