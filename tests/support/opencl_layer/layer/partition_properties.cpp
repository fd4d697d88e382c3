/*
 * Copies a clCreateSubDevices property list into 64-bit words for the call log, reading only as
 * far as the list's structure reaches.
 */
#include "partition_properties.h"

namespace norvel::opencl_layer {

std::vector<std::uint64_t> partition_property_words(const cl_device_partition_property* list) {
    std::vector<std::uint64_t> words;
    if (list == nullptr)
        return words;
    // take records the current word and advances list, so every word read is also logged.
    const auto take = [&words, &list] {
        words.push_back(static_cast<std::uint64_t>(*list));
        return *list++;
    };
    const cl_device_partition_property kind = take();
    // A list that starts with 0 is empty and yields the single word 0.
    if (kind == 0)
        return words;
    if (kind == CL_DEVICE_PARTITION_BY_COUNTS) {
        while (take() != CL_DEVICE_PARTITION_BY_COUNTS_LIST_END) {
        }
    } else {
        take();
    }
    // Reads the terminating word, so the list {BY_COUNTS, 2, 2, LIST_END, 0} gives five words.
    take();
    return words;
}

}  // namespace norvel::opencl_layer
