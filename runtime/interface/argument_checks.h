// The argument tests at the start of the requests: a NULL pointer the request needs is refused
// with the sentence of its C function.
#pragma once

#include <stdexcept>

namespace norvel::talvo::library {

template <typename Exception = std::invalid_argument>
void require_argument(const void* pointer, const char* message) {
    if (pointer == nullptr)
        throw Exception(message);
}

}  // namespace norvel::talvo::library
