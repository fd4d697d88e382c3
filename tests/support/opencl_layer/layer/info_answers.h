// Answers to clGet...Info queries that the layer gives itself.
#pragma once

#include "layer_config.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace norvel::opencl_layer {

// Answers a query with these bytes the way OpenCL does: the size through size_ret, the bytes
// into value unless value_size is too small for them (CL_INVALID_VALUE).
cl_int answer_bytes(std::string_view bytes, std::size_t value_size, void* value,
                    std::size_t* size_ret);

// A text with its terminating zero.
cl_int answer_text(std::string_view text, std::size_t value_size, void* value,
                   std::size_t* size_ret);

template <class T>
cl_int answer_value(const T& answer, std::size_t value_size, void* value, std::size_t* size_ret) {
    return answer_bytes(std::string_view(reinterpret_cast<const char*>(&answer), sizeof answer),
                        value_size, value, size_ret);
}

// Applies a configured answer: the bytes, the reported size, or both. `proceed` answers the
// query the usual way where the configuration leaves it open.
template <class Proceed>
cl_int apply_info_answer(const info_answer& answer, Proceed proceed, std::size_t value_size,
                         void* value, std::size_t* size_ret) {
    if (!answer.bytes) {
        const cl_int status = proceed();
        if (status == CL_SUCCESS && size_ret != nullptr)
            *size_ret = *answer.reported_size;
        return status;
    }
    const std::string_view bytes = *answer.bytes;
    if (!answer.reported_size)
        return answer_bytes(bytes, value_size, value, size_ret);
    // An implementation that lies about its size: no size check, at most value_size bytes.
    if (value != nullptr)
        std::memcpy(value, bytes.data(), std::min(value_size, bytes.size()));
    if (size_ret != nullptr)
        *size_ret = *answer.reported_size;
    return CL_SUCCESS;
}

}  // namespace norvel::opencl_layer
