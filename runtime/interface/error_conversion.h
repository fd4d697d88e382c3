// How a failure becomes what the C interface hands back: a status and, for the standard
// exceptions, a registered error object with one nested error per level of the exception's
// nested chain.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "interface/abi_bridge.h"
#include "objects/error_object.h"

namespace norvel::talvo::library {

// The code and a copy of the message. Throws std::bad_alloc.
std::shared_ptr<error_object> make_error_object(exception_kind kind, const char* message);

// Hangs one nested error per level of the caught exception's nested chain under the parent.
// A nested exception that carries nothing ends the walk. Exceptions propagate.
void attach_nested_errors(const std::exception& caught,
                          const std::shared_ptr<error_object>& parent);

// (0, NULL) for an empty pointer, (-2, NULL) for std::bad_alloc, (-1, NULL) when the conversion
// itself fails; otherwise -3 or -4 and a newly registered error handle. Never throws.
std::pair<std::int64_t, talvo_abi_error_s*> convert_to_status(abi_bridge& bridge,
                                                              std::exception_ptr error) noexcept;

}  // namespace norvel::talvo::library
