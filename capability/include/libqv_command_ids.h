// Capability command ids: the number under which each OpenCL version's command table runs an
// OpenCL function. The same number means different functions in different versions, so a
// client always asks with the version index of the device its call handle belongs to.
#pragma once

#include "libqv_opencl_functions.h"

#include <array>
#include <cstdint>

namespace qv::command_ids {

// Ids per function, taken from the function table: one column per version, 0 where absent.
inline constexpr std::array<std::array<uint64_t, opencl_version_count>, opencl_function_count>
    by_function{{
#define QV_OPENCL_FUNCTION(name, in10, in11, in12, in20, in21, in22, id10, id11, id12, id20, id21, \
                           id22)                                                                   \
    {{id10, id11, id12, id20, id21, id22}},
#include "qv_opencl_functions.def"
    }};

// The ids of a version that belong to no OpenCL function.
struct version_ids {
    uint64_t reserved;                  // where the compiler-unload function would be: never valid
    uint64_t call_handle_device_query;  // writes the call handle's OpenCL device into the block
    uint64_t highest;                   // every id above it is invalid
};

inline constexpr std::array<version_ids, opencl_version_count> by_version{{
    {64, 32, 66},
    {72, 37, 73},
    {80, 41, 81},
    {90, 46, 91},
    {90, 46, 98},
    {90, 46, 100},
}};

// The id of a function in version v (index 0 to 5), or 0 when that version lacks it.
constexpr uint64_t get(int version_index, opencl_function function) {
    return by_function.at(static_cast<std::size_t>(function))
        .at(static_cast<std::size_t>(version_index));
}

constexpr uint64_t reserved(int version_index) {
    return by_version.at(static_cast<std::size_t>(version_index)).reserved;
}

constexpr uint64_t call_handle_device_query(int version_index) {
    return by_version.at(static_cast<std::size_t>(version_index)).call_handle_device_query;
}

constexpr uint64_t highest(int version_index) {
    return by_version.at(static_cast<std::size_t>(version_index)).highest;
}

}  // namespace qv::command_ids

namespace qv {

// The id of a function for a client compiled for one version; asking for a function that the
// version does not have fails to compile.
template <int version_index>
consteval uint64_t command_id(opencl_function function) {
    static_assert(version_index >= 0 && version_index < opencl_version_count,
                  "no such OpenCL version");
    const uint64_t id = command_ids::get(version_index, function);
    if (id == 0) {
        throw "this OpenCL version has no command id for the function";
    }
    return id;
}

}  // namespace qv
