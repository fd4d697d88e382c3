// Everything the layer keeps for the life of the process, built at the first OpenCL call.
#pragma once

#include "call_log.h"
#include "device_presentation.h"
#include "layer_config.h"
#include "queue_registry.h"
#include "real_opencl.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace norvel::opencl_layer {

class layer_state {
public:
    // Never destroyed: OpenCL calls may still arrive from exit handlers and PoCL's threads.
    static layer_state& instance();

    const layer_config& config() const { return config_; }
    call_log& log() { return log_; }
    queue_registry& queues() { return queues_; }
    // Only in forwarding mode.
    device_presentation& presentation() { return *presentation_; }
    template <function_id Id>
    typename function_traits<Id>::pointer real_function() const {
        return real_->get<Id>();
    }

    // Counts the call and tells the status it must fail with, if the configuration says so.
    // Calls of a function with no fault configured are not counted.
    std::optional<cl_int> fault_of_call(function_id id);

private:
    layer_state();

    layer_config config_;
    call_log log_;
    queue_registry queues_;
    std::unique_ptr<real_opencl> real_;
    std::unique_ptr<device_presentation> presentation_;
    std::array<std::atomic<std::uint64_t>, function_count> call_counts_{};
};

}  // namespace norvel::opencl_layer
