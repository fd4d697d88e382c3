// The layer's configuration, read from the file named by NORVEL_OPENCL_LAYER_CONFIG.
#pragma once

#include "function_table.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace norvel::opencl_layer {

inline constexpr const char* config_variable = "NORVEL_OPENCL_LAYER_CONFIG";

// Version indices 0 to 5 stand for OpenCL 1.0, 1.1, 1.2, 2.0, 2.1 and 2.2.
using version_index = int;
inline constexpr version_index first_2x_version = 3;

struct injected_fault {
    std::uint64_t call_number = 0;  // 1-based; 0 means every call
    cl_int status = CL_SUCCESS;
};

struct info_answer {
    std::optional<std::string> bytes;
    std::optional<std::size_t> reported_size;
};

struct scripted_device {
    std::string version_bytes;
    std::optional<cl_int> info_error;
    std::map<cl_uint, std::string> answers;  // clGetDeviceInfo params answered for this device
};

struct scripted_platform {
    std::optional<std::string> version_text;
    std::optional<cl_int> device_ids_error;
    std::vector<scripted_device> devices;
};

struct layer_config {
    bool scripted = false;
    std::string log_path;
    std::optional<version_index> presented_to_all;
    std::map<std::size_t, version_index> presented_by_device;
    bool device_timers = false;
    bool log_partition_properties = false;
    std::optional<cl_int> event_status;
    std::array<std::vector<injected_fault>, function_count> faults;
    std::map<std::pair<function_id, cl_uint>, info_answer> answers;
    // Emulated extension entry points that the lookup functions hand out.
    std::set<function_id> served_entry_points;

    std::vector<scripted_platform> platforms;
    std::array<std::optional<std::uint64_t>, function_count> scripted_returns;
    std::array<std::optional<cl_int>, function_count> scripted_errcodes;
    std::chrono::microseconds scripted_delay{0};

    bool presents_anything() const { return presented_to_all || !presented_by_device.empty(); }
    const info_answer* find_answer(function_id id, cl_uint param) const;
};

// Throws std::runtime_error naming the line that could not be understood.
layer_config parse_layer_config(std::istream& in);

// The configuration named by the environment; the default (plain forwarding) when unset.
// A file that cannot be read or parsed ends the process with a message.
layer_config load_layer_config();

}  // namespace norvel::opencl_layer
