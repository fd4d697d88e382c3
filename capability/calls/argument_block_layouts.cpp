// Holds every argument block of libqv_argument_blocks.h to the size, offsets and widths of its
// row in qv_argument_blocks.def, at compile time: a field out of place fails the build.
#include "libqv_argument_blocks.h"

#include <cstddef>

namespace {

namespace blocks = qv::argument_blocks;

template <class Block>
concept has_result = requires(Block& block) {
    block.result;
};

template <class Block>
concept has_error = requires(Block& block) {
    block.error;
};

// Not a constant expression when a field is misplaced, so the compiler names the field.
consteval bool placed(bool where_the_row_says, const char* field) {
    if (!where_the_row_says) {
        throw field;
    }
    return true;
}

template <class... Checks>
consteval bool all_placed(Checks... checks) {
    return (checks && ...);
}

#define QV_FIELD(name, offset, width) \
    placed(offsetof(block, name) == (offset) && sizeof(block::name) == (width), #name)
#define QV_RESULT(offset, width) QV_FIELD(result, offset, width)
#define QV_NO_RESULT placed(!has_result<block>, "result")
#define QV_ERROR(offset) QV_FIELD(error, offset, 4)
#define QV_NO_ERROR placed(!has_error<block>, "error")
#define QV_ARGUMENT_BLOCK(function, size, result, error, ...)                             \
    struct function##_layout {                                                            \
        using block = blocks::function;                                                   \
        static_assert(sizeof(block) == (size) && alignof(block) == 8, #function " size"); \
        static_assert(all_placed(result, error, __VA_ARGS__));                            \
    };
#include "qv_argument_blocks.def"

static_assert(sizeof(blocks::call_handle_device_query) == 8 &&
              offsetof(blocks::call_handle_device_query, device) == 0);

}  // namespace
