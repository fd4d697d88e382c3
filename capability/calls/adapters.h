// The capability command adapters: one per OpenCL function, each reading its argument block,
// calling the entry point with the block's fields in prototype order (the address of the
// block's error field as errcode_ret) and storing the return value into the block's result.
// The rows of qv_argument_blocks.def name the fields; one template does the rest.
#pragma once

#include "libqv_argument_blocks.h"
#include "library_state.h"
#include "opencl_types.h"

namespace qv::detail {

// What every command-table entry runs.
using capability_command = void (*)(const capability_library& library, const qv_call_handle& handle,
                                    void* block);

template <class Block>
concept block_with_result = requires(Block& block) {
    block.result;
};

template <class Block>
concept block_with_error = requires(Block& block) {
    block.error;
};

template <class Block, class Entry, class... Fields>
void call_opencl(Entry entry, Block& block, const Fields&... fields) {
    if constexpr (block_with_error<Block>) {
        block.result = as_result<decltype(block.result)>(
            entry(opencl_argument<Fields>{fields}..., &block.error));
    } else if constexpr (block_with_result<Block>) {
        block.result = as_result<decltype(block.result)>(entry(opencl_argument<Fields>{fields}...));
    } else {
        entry(opencl_argument<Fields>{fields}...);
    }
}

// Defined for every function that has an argument block.
template <opencl_function function>
struct adapter;

// The entry-point accessor throws before the block is touched when the loader lacks the
// function; the exception is the caller's to turn into a status.
#define QV_FIELD(name, offset, width) block.name
#define QV_ARGUMENT_BLOCK(function, size, result, error, ...)                     \
    template <>                                                                   \
    struct adapter<opencl_function::function> {                                   \
        static void run(const capability_library& library, const qv_call_handle&, \
                        void* raw_block) {                                        \
            auto entry = library.entry_points().function();                       \
            auto& block = *static_cast<argument_blocks::function*>(raw_block);    \
            call_opencl(entry, block, __VA_ARGS__);                               \
        }                                                                         \
    };
#include "qv_argument_blocks.def"

}  // namespace qv::detail
