// Test helpers: memory objects on a fake device, a submitted parent for physical steps, and the
// message of a thrown logic error.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fake_device.h"
#include "objects/library_memory.h"
#include "scheduler/logical_kinds.h"

namespace norvel::talvo::library {

// Data-type codes the tests use.
inline constexpr std::uint64_t uint8_type = 3;
inline constexpr std::uint64_t float_type = 12;
inline constexpr std::uint64_t double_type = 13;
inline constexpr std::uint64_t int8v3_type = 20;
inline constexpr std::uint64_t float3_type = 60;

inline std::shared_ptr<library_memory> make_memory(std::uint64_t type, std::uint64_t count) {
    return std::make_shared<library_memory>(type, count, "label");
}

// A logical operation that waits for one physical operation.
inline std::shared_ptr<logical_ir::logical_operation> make_waiting_parent() {
    auto parent = logical_ir::allocate_memory::create(make_memory(float_type, 4));
    parent->set_physical_operation_count(1);
    parent->set_submitted();
    return parent;
}

}  // namespace norvel::talvo::library
