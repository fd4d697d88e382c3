// A value's bytes as a string, the form in which OpenCL's info queries answer.
#pragma once

#include <string>

namespace norvel::test {

template <typename T>
std::string bytes_of(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace norvel::test
