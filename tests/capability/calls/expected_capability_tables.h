// What libqv's capability command tables and argument blocks must be, read from the hand-written
// files in expected/ (never from libqv's own tables), for the tests to hold libqv to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvel::test {

inline constexpr int version_count = 6;  // OpenCL 1.0, 1.1, 1.2, 2.0, 2.1 and 2.2
using ids_by_version = std::array<std::uint64_t, version_count>;

struct expected_command_ids {
    // 0 where the version's table lacks the function.
    std::map<std::string, ids_by_version> by_function;
    ids_by_version call_handle_device_query{};
    ids_by_version reserved{};
    ids_by_version highest{};

    // The function that an id of a version runs, if any.
    std::optional<std::string> function_of(int version, std::uint64_t id) const;
};

struct expected_field {
    std::string name;  // the OpenCL parameter, "result", "error" or "pad"
    std::size_t offset = 0;
    std::size_t width = 8;
};

struct expected_block {
    std::string returns;  // "status", "handle", "pointer" or "nothing"
    std::size_t size = 0;
    std::vector<expected_field> fields;  // pads included, in offset order

    const expected_field* find(const std::string& name) const;
};

// Both throw std::runtime_error naming the line of a malformed file; a block whose fields do not
// tile its size exactly is malformed.
expected_command_ids read_expected_command_ids();
std::map<std::string, expected_block> read_expected_argument_blocks();

}  // namespace norvel::test
