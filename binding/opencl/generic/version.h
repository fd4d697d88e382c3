// What sets the OpenCL versions of the binding apart, in one place. Each version namespace's
// traits derive from version<index>; the class templates read everything version-specific
// from there.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "libqv.h"
#include "libqv_command_ids.h"
#include "opencl/versions.h"

namespace norvel::quarn::generic {

static_assert(version_count == qv::opencl_version_count, "libqv serves other versions");

// index 0 to version_count - 1, in the order of versions.h.
template <int Index>
struct NORVEL_QUARN_API version {
    static constexpr int index = Index;

    // "1.2", and "opencl_1_2", the name of the version's namespace.
    static constexpr const char* number = version_numbers[Index];
    static constexpr const char* namespace_name = version_namespaces[Index];

    // The capability type under which libqv serves devices of this version.
    static constexpr qv::capability capability{static_cast<std::uint64_t>(Index) + 1};

    // Devices count references from OpenCL 1.2 on, the version that brings sub-devices.
    static constexpr bool devices_are_reference_counted = Index >= 2;

    static constexpr std::uint64_t call_handle_device_query =
        qv::command_ids::call_handle_device_query(Index);

    static consteval std::uint64_t command_id(qv::opencl_function function) {
        return qv::command_id<Index>(function);
    }
};

// A member that only some versions have: from First to Last, both included.
template <typename Traits, int First, int Last>
concept present_in = Traits::index >= First&& Traits::index <= Last;

}  // namespace norvel::quarn::generic
