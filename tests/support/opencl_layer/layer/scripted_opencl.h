// Scripted mode: the platforms and devices of the configuration, with no OpenCL behind them.
// Each function answers only for scripted handles and the queries the configuration
// describes; none means the call takes the generic scripted answer.
#pragma once

#include "layer_config.h"

#include <optional>

namespace norvel::opencl_layer {

cl_int scripted_platform_ids(const layer_config& config, cl_uint num_entries,
                             cl_platform_id* platforms, cl_uint* num_platforms);

std::optional<cl_int> scripted_device_ids(const layer_config& config, cl_platform_id platform,
                                          cl_device_type type, cl_uint num_entries,
                                          cl_device_id* devices, cl_uint* num_devices);

std::optional<cl_int> scripted_device_info(const layer_config& config, cl_device_id device,
                                           cl_device_info param, std::size_t value_size,
                                           void* value, std::size_t* size_ret);

std::optional<cl_int> scripted_platform_info(const layer_config& config, cl_platform_id platform,
                                             cl_platform_info param, std::size_t value_size,
                                             void* value, std::size_t* size_ret);

}  // namespace norvel::opencl_layer
