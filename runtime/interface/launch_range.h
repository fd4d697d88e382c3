// Turns a kernel call's launch-range record into the work dimension, offset and sizes of one
// launch. Pure: the two questions only the kernel can answer come in as functions, so each of
// the six kinds can be checked on its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "interface/talvo_abi_records.h"

namespace norvel::talvo::library {

using launch_triple = std::array<std::uint64_t, 3>;

struct launch_geometry {
    std::uint64_t work_dimension = 0;
    launch_triple global_offset{};
    launch_triple global_size{};
    launch_triple local_size{};
};

struct launch_questions {
    // The kernel's preferred local size for a work dimension.
    std::function<launch_triple(std::uint64_t)> suggested_local_size;
    // The compute units of the kernel's device.
    std::function<std::uint64_t()> max_compute_units;
};

// Reads only the words the record's kind uses. A kind of 0 or above 6, and a global size of
// kinds 3 to 6 beyond 64 bits, throw std::invalid_argument.
launch_geometry compute_launch(const talvo_abi_launch_range_s& range,
                               const launch_questions& kernel);

}  // namespace norvel::talvo::library
