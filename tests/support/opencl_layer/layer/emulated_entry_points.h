// The extension entry points the layer emulates for devices that lack them. The lookup
// functions hand one out only when the config names it (entry_point lines); otherwise the
// name goes to the loader as usual.
#pragma once

#include "function_table.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace norvel::opencl_layer {

inline constexpr function_id emulated_entry_points[] = {
    function_id::clGetKernelInfoAMD,       function_id::clGetKernelSubGroupInfoKHR,
    function_id::clTrackLiveObjectsAltera, function_id::clReportLiveObjectsAltera,
    function_id::clTerminateContextKHR,
};

constexpr bool is_emulated_entry_point(function_id id) {
    return std::find(std::begin(emulated_entry_points), std::end(emulated_entry_points), id) !=
           std::end(emulated_entry_points);
}

// The layer's own entry point for the name when the config asks the layer to serve it.
void* configured_entry_point(const char* name);

}  // namespace norvel::opencl_layer
