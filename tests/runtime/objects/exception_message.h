// What a kept exception says, as the tests read an operation's or a command's error.
#pragma once

#include <exception>
#include <string>

namespace norvel::talvo::library {

// The exception's message, or "" when there is none.
inline std::string message_of(const std::exception_ptr& error) {
    if (error == nullptr)
        return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace norvel::talvo::library
