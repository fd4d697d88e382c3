// The six capability command tables, built at compile time from the function table's id
// columns, and the dispatchers that index them.
#include "dispatch.h"

#include "adapters.h"
#include "libqv_command_ids.h"

#include <array>
#include <cstddef>
#include <utility>

namespace qv::detail {
namespace {

void call_handle_device_query(const capability_library&, const qv_call_handle& handle,
                              void* block) {
    static_cast<argument_blocks::call_handle_device_query*>(block)->device = handle.cl_device;
}

template <int version>
inline constexpr std::size_t table_size = command_ids::highest(version) + 1;

template <int version>
using command_table = std::array<capability_command, table_size<version>>;

// Id 0 and the reserved id stay empty: they are invalid. Two entries on one id, or an id left
// empty that should hold something, stop the build.
template <int version>
consteval command_table<version> make_command_table() {
    command_table<version> table{};
    // Tracked apart from the entries: the sanitizers keep function addresses out of constant
    // comparisons.
    std::array<bool, table_size<version>> taken{};
    auto place = [&table, &taken](uint64_t id, capability_command command) {
        if (id == 0 || id >= table.size() || id == command_ids::reserved(version) || taken[id]) {
            throw "a command id is out of range or taken twice";
        }
        table[id] = command;
        taken[id] = true;
    };
    [&]<std::size_t... function>(std::index_sequence<function...>) {
        (
            [&] {
                constexpr auto name = static_cast<opencl_function>(function);
                if constexpr (command_ids::get(version, name) != 0) {
                    place(command_ids::get(version, name), &adapter<name>::run);
                }
            }(),
            ...);
    }
    (std::make_index_sequence<opencl_function_count>{});
    place(command_ids::call_handle_device_query(version), &call_handle_device_query);
    for (std::size_t id = 1; id < table.size(); ++id) {
        if (!taken[id] && id != command_ids::reserved(version)) {
            throw "a command id between 1 and the highest has no entry";
        }
    }
    return table;
}

template <int version>
constexpr command_table<version> command_table_of = make_command_table<version>();

template <int version>
qv_status dispatch(const capability_library& library, const qv_call_handle& handle,
                   uint64_t command_id, void* block) {
    const auto& table = command_table_of<version>;
    if (command_id >= table.size() || table[command_id] == nullptr) {
        return QV_INVALID_COMMAND_ID;
    }
    table[command_id](library, handle, block);
    return QV_SUCCESS;
}

}  // namespace

constinit const dispatcher dispatch_opencl_1_0 = &dispatch<0>;
constinit const dispatcher dispatch_opencl_1_1 = &dispatch<1>;
constinit const dispatcher dispatch_opencl_1_2 = &dispatch<2>;
constinit const dispatcher dispatch_opencl_2_0 = &dispatch<3>;
constinit const dispatcher dispatch_opencl_2_1 = &dispatch<4>;
constinit const dispatcher dispatch_opencl_2_2 = &dispatch<5>;

constinit const std::array<dispatcher, opencl_version_count> dispatchers{
    dispatch_opencl_1_0, dispatch_opencl_1_1, dispatch_opencl_1_2,
    dispatch_opencl_2_0, dispatch_opencl_2_1, dispatch_opencl_2_2,
};

}  // namespace qv::detail
