// The message of the exception of the given type that a call throws.
#pragma once

#include <string>

template <typename Exception, typename Call>
std::string thrown_message(Call&& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.what();
    }
    return "no exception";
}
