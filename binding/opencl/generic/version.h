// What sets the OpenCL versions of the binding apart, in one place. Each version namespace's
// traits derive from version<index>; the class templates read everything version-specific
// from there.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "libqv.h"
#include "libqv_command_ids.h"

namespace norvel::quarn::generic {

// index 0 to 5: OpenCL 1.0, 1.1, 1.2, 2.0, 2.1, 2.2.
template <int Index>
struct NORVEL_QUARN_API version {
    static constexpr int index = Index;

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

// The versions by index, as the getter tables name them.
inline constexpr int v1_0 = 0;
inline constexpr int v1_1 = 1;
inline constexpr int v1_2 = 2;
inline constexpr int v2_0 = 3;
inline constexpr int v2_1 = 4;
inline constexpr int v2_2 = 5;

// A member that only some versions have: from First to Last, both included.
template <typename Traits, int First, int Last>
concept present_in = Traits::index >= First&& Traits::index <= Last;

}  // namespace norvel::quarn::generic
