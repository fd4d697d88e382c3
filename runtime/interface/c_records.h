// The runtime's side of the C records: what lies behind a handle, the tests that guard handles
// and codes, and the malloc copy of a string the application frees through the runtime.
#pragma once

#include <cstdint>
#include <string>

#include "interface/talvo_abi_records.h"

// Behind every handle lies one word: its kind.
struct talvo_abi_device_s {
    std::uint64_t kind;
};
struct talvo_abi_program_s {
    std::uint64_t kind;
};
struct talvo_abi_kernel_s {
    std::uint64_t kind;
};
struct talvo_abi_memory_s {
    std::uint64_t kind;
};
struct talvo_abi_error_s {
    std::uint64_t kind;
};
struct talvo_abi_future_s {
    std::uint64_t kind;
};

namespace norvel::talvo::library {

enum class handle_kind : std::uint64_t {
    device = 1,
    program = 2,
    kernel = 3,
    memory = 4,
    error = 5,
    future = 6,
};

// NULL or a block of another kind throws std::runtime_error. They read the block, so the caller
// makes sure it is a live handle first.
void check_device_handle(const talvo_abi_device_s* handle);
void check_program_handle(const talvo_abi_program_s* handle);
void check_kernel_handle(const talvo_abi_kernel_s* handle);
void check_memory_handle(const talvo_abi_memory_s* handle);

// The code when it is valid; std::runtime_error "Unknown data type." / "Unknown IR type."
// otherwise.
std::uint64_t check_data_type(std::uint64_t code);
std::uint64_t check_ir_type(std::uint64_t code);

// A malloc block of size() + 1 bytes: the characters up to the first NUL, then NULs. Throws
// std::bad_alloc.
char* copy_to_c_string(const std::string& text);

}  // namespace norvel::talvo::library
