// Command-queue state the layer keeps itself: emulated on-device queues, and the properties
// that clSetCommandQueueProperty set on real queues (PoCL cannot take that call).
#pragma once

#include <CL/cl.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace norvel::opencl_layer {

struct emulated_queue {
    cl_context context;
    cl_device_id device;
    cl_command_queue_properties properties;
    cl_uint size;
    cl_uint references = 1;
};

class queue_registry {
public:
    // A new on-device queue, or the existing default one (retained) when a default is asked for.
    cl_command_queue create(const emulated_queue& queue);
    // A copy of the emulated queue's state, or none for other queues.
    std::optional<emulated_queue> find(cl_command_queue queue);
    // false for queues that are not emulated.
    bool retain(cl_command_queue queue);
    bool release(cl_command_queue queue);
    bool set_default(cl_context context, cl_device_id device, cl_command_queue queue);
    cl_command_queue default_of(cl_context context, cl_device_id device);

    std::optional<cl_command_queue_properties> properties_set_on(cl_command_queue queue);
    void set_properties(cl_command_queue queue, cl_command_queue_properties properties);
    void forget_real(cl_command_queue queue);

private:
    emulated_queue* lookup(cl_command_queue queue);

    std::mutex mutex_;
    std::map<cl_command_queue, std::unique_ptr<emulated_queue>> emulated_;
    std::map<std::pair<cl_context, cl_device_id>, cl_command_queue> defaults_;
    std::map<cl_command_queue, cl_command_queue_properties> set_properties_;
};

}  // namespace norvel::opencl_layer
