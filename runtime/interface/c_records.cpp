/*
 * Guards that the C entry points run before trusting a handle or a code, plus the string copy
 * handed to the application. The static_asserts pin the record sizes and field offsets
 * applications compile against, so a layout change fails the build. The handle checks read the
 * kind word behind a handle, so they belong after a registry lookup has shown the block is live.
 * Failures throw std::runtime_error, except the string copy, which throws std::bad_alloc when
 * malloc fails.
 */
#include "interface/c_records.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "objects/data_types.h"

// The layouts applications compile against.
static_assert(sizeof(talvo_abi_device_s) == 8);
static_assert(sizeof(talvo_abi_property_s) == 64);
static_assert(offsetof(talvo_abi_property_s, has_data) == 32);
static_assert(offsetof(talvo_abi_property_s, data) == 56);
static_assert(sizeof(talvo_abi_device_array_s) == 16);
static_assert(sizeof(talvo_abi_property_array_s) == 16);
static_assert(sizeof(talvo_abi_build_result_s) == 24);
static_assert(offsetof(talvo_abi_build_result_s, success) == 16);
static_assert(sizeof(talvo_abi_kernel_argument_s) == 24);
static_assert(sizeof(talvo_abi_ir_header_s) == 24);
static_assert(sizeof(talvo_abi_specialization_constant_s) == 24);
static_assert(sizeof(talvo_abi_property_tree_string_format_s) == 56);
static_assert(offsetof(talvo_abi_property_tree_string_format_s, value) == 48);

namespace norvel::talvo::library {

namespace {

// NULL is tested first so the kind word is read only through a non-null pointer; a block of
// another kind, such as a program handle passed as a device, gets the kind message.
template <typename Handle>
void check_handle(const Handle* handle, handle_kind kind, const char* null_message,
                  const char* kind_message) {
    if (handle == nullptr)
        throw std::runtime_error(null_message);
    if (handle->kind != static_cast<std::uint64_t>(kind))
        throw std::runtime_error(kind_message);
}

}  // namespace

void check_device_handle(const talvo_abi_device_s* handle) {
    check_handle(handle, handle_kind::device,
                 "ABI device argument is nullptr and this was not expected.",
                 "ABI device argument is not actually a device object.");
}

void check_program_handle(const talvo_abi_program_s* handle) {
    check_handle(handle, handle_kind::program,
                 "ABI program argument is nullptr and this was not expected.",
                 "ABI program argument is not actually a program object.");
}

void check_kernel_handle(const talvo_abi_kernel_s* handle) {
    check_handle(handle, handle_kind::kernel,
                 "ABI kernel argument is nullptr and this was not expected.",
                 "ABI kernel argument is not actually a kernel object.");
}

void check_memory_handle(const talvo_abi_memory_s* handle) {
    check_handle(handle, handle_kind::memory,
                 "ABI memory argument is nullptr and this was not expected.",
                 "ABI memory argument is not actually a memory object.");
}

std::uint64_t check_data_type(std::uint64_t code) {
    if (!is_valid_data_type(code))
        throw std::runtime_error("Unknown data type.");
    return code;
}

std::uint64_t check_ir_type(std::uint64_t code) {
    // Codes 1 through 9 pass; 0 and anything above 9 are refused.
    if (code < 1 || code > 9)
        throw std::runtime_error("Unknown IR type.");
    return code;
}

char* copy_to_c_string(const std::string& text) {
    auto* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block == nullptr)
        throw std::bad_alloc();
    // Zeroing the whole block first guarantees the terminator: strncpy writes at most size() bytes
    // and stops at an embedded NUL, leaving the rest zero; an empty string gives a one-byte block
    // holding NUL.
    std::memset(block, 0, text.size() + 1);
    std::strncpy(block, text.c_str(), text.size());
    return block;
}

}  // namespace norvel::talvo::library
