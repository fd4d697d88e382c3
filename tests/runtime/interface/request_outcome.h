// What the C interface would make of a request: its status and the message of its error
// object, through the library object's own conversion.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "error_reading.h"
#include "interface/talvo_singleton.h"

namespace norvel::talvo::library {

struct request_outcome {
    std::int64_t status = 0;
    std::uint64_t type = 0;  // 0 without an error object
    std::string message;

    bool is(std::int64_t expected_status, const std::string& expected_message) const {
        return status == expected_status && message == expected_message;
    }
};

template <typename Request>
request_outcome outcome_of(talvo_singleton& library, const Request& request) {
    try {
        request();
        return {};
    } catch (...) {
        const auto [status, error] = library.convert_exception(std::current_exception());
        request_outcome outcome{status, 0, {}};
        if (error != nullptr) {
            const error_reading reading = read_error(library.bridge().lookup_error(error));
            outcome.type = reading.type;
            outcome.message = reading.message;
            library.talvo_abi_free_error(error);
        }
        return outcome;
    }
}

}  // namespace norvel::talvo::library
