// What a call threw, or what an operation or command kept, as the tests read it.
#pragma once

#include <concepts>
#include <exception>
#include <string>

// The message of the exception of the given type that the call throws, or "no exception" when
// it returns; an exception of another type passes through.
template <typename Exception = std::exception, typename Call>
requires std::invocable<Call&> std::string message_of(Call&& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.what();
    }
    return "no exception";
}

// The message of a kept exception, or "" when there is none.
inline std::string message_of(const std::exception_ptr& error) {
    if (error == nullptr)
        return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}
