/*
 * Formats and throws the bad_implementation messages the info-query shapes raise when a reported
 * size breaks the protocol; no function here returns.
 */
#include "common/info_shape_errors.h"

#include <string>

#include "common/errors.h"

namespace norvel::quarn::internal {

// Numbers appear in unsigned decimal without separators.
using std::to_string;

// Raised by get_info_scalar when the fetch reports a size other than sizeof(T), e.g. expected 8,
// provided 4.
void throw_scalar_size_mismatch(std::size_t expected, std::size_t provided) {
    throw common::bad_implementation(
        "OpenCL implementation did not provide expected size of data.  Expected: " +
        to_string(expected) + " bytes, but implementation provided " + to_string(provided) +
        " bytes.");
}

// Raised for strings and arrays when the fetch reports a size other than the one the probe gave.
void throw_result_size_changed() {
    throw common::bad_implementation(
        "The result size for the query changed between the time the size was queried, and "
        "data was populated.  Either this query is extremely dynamic, and a bug should be "
        "filed against QUARN, or there is a bug in your OpenCL implementation.");
}

// provided is the reported byte count, e.g. 10 bytes of 4-byte elements leaves a remainder of 2.
void throw_array_size_not_divisible(std::size_t provided, std::size_t element_size) {
    throw common::bad_implementation(
        "Expected to read an array of values from the OpenCL implementation, but the size of "
        "the array is not evenly divisible by the size of array elements. Implementation "
        "reported size: " +
        to_string(provided) + " bytes, each element size is expected to be " +
        to_string(element_size) + " bytes.");
}

// offered is the room of the last call; get_info_array raises this before doubling would pass
// array_fallback_room_limit.
void throw_array_fallback_limit(std::size_t offered, std::size_t reported) {
    throw common::bad_implementation(
        "Attempted to work around Khronos public bug #1510, and the array still filled the "
        "largest room offered: " +
        to_string(offered) + " bytes offered, implementation reported " + to_string(reported) +
        " bytes.  File a bug.");
}

// expected is the size of the whole std::array, so 3 elements of 8 bytes expect 24.
void throw_fixed_array_size_mismatch(std::size_t elements, std::size_t provided,
                                     std::size_t expected) {
    throw common::bad_implementation(
        "Expected to read an array of " + to_string(elements) +
        " elements from the OpenCL implementation.  Implementation reported the array to be " +
        to_string(provided) + " bytes, but expected the array to be " + to_string(expected) +
        " bytes.");
}

}  // namespace norvel::quarn::internal
