// The words of a clCreateSubDevices property list, for the call log.
#pragma once

#include <CL/cl.h>

#include <cstdint>
#include <vector>

namespace norvel::opencl_layer {

// Reads the list the way OpenCL does and no further: the partition kind, then its value (by
// counts: the counts up to their closing zero), then the word that ends the list. A null list
// gives no words.
std::vector<std::uint64_t> partition_property_words(const cl_device_partition_property* list);

}  // namespace norvel::opencl_layer
