/*
 * Keeps one process-wide layer state, created on first use from the loaded configuration, and
 * counts the calls of functions that have configured faults.
 */
#include "layer_state.h"

namespace norvel::opencl_layer {

layer_state& layer_state::instance() {
    // Allocated with new and never deleted, so it outlives static destructors.
    static layer_state* const state = new layer_state();
    return *state;
}

layer_state::layer_state() : config_(load_layer_config()), log_(config_.log_path) {
    // Scripted mode creates neither real_ nor presentation_, so real_function() and presentation()
    // dereference null pointers in that mode.
    if (config_.scripted)
        return;
    real_ = std::make_unique<real_opencl>();
    presentation_ = std::make_unique<device_presentation>(config_, *real_);
}

std::optional<cl_int> layer_state::fault_of_call(function_id id) {
    const std::vector<injected_fault>& faults = config_.faults[row_of(id)];
    if (faults.empty())
        return std::nullopt;
    // fetch_add returns the old count, so the first call becomes call 1, matching injected_fault's
    // numbering.
    const std::uint64_t call = call_counts_[row_of(id)].fetch_add(1, std::memory_order_relaxed) + 1;
    for (const injected_fault& fault : faults)
        if (fault.call_number == 0 || fault.call_number == call)
            return fault.status;
    return std::nullopt;
}

}  // namespace norvel::opencl_layer
