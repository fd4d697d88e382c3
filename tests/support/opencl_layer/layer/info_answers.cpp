/*
 * Fills OpenCL info-query output buffers from given bytes or text: the size is checked before any
 * copy, and the size is reported either way. answer_text builds on answer_bytes.
 */
#include "info_answers.h"

#include <cstring>
#include <string>

namespace norvel::opencl_layer {

cl_int answer_bytes(std::string_view bytes, std::size_t value_size, void* value,
                    std::size_t* size_ret) {
    if (value != nullptr) {
        if (value_size < bytes.size())
            return CL_INVALID_VALUE;
        if (!bytes.empty())
            std::memcpy(value, bytes.data(), bytes.size());
    }
    if (size_ret != nullptr)
        *size_ret = bytes.size();
    return CL_SUCCESS;
}

cl_int answer_text(std::string_view text, std::size_t value_size, void* value,
                   std::size_t* size_ret) {
    // The added zero counts in the size, so the text "1.2" is reported as 4 bytes and needs a
    // value_size of at least 4.
    const std::string with_zero = std::string(text) + '\0';
    return answer_bytes(with_zero, value_size, value, size_ret);
}

}  // namespace norvel::opencl_layer
