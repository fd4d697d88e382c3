// The protocol breaches the info-query shapes detect, each raised as bad_implementation
// with its fixed text. Out of line so the shapes stay small templates.
#pragma once

#include <cstddef>

#include "common/export.h"

namespace norvel::quarn::internal {

[[noreturn]] NORVEL_QUARN_API void throw_scalar_size_mismatch(std::size_t expected,
                                                              std::size_t provided);
[[noreturn]] NORVEL_QUARN_API void throw_result_size_changed();
[[noreturn]] NORVEL_QUARN_API void throw_array_size_not_divisible(std::size_t provided,
                                                                  std::size_t element_size);
// The zero-size fallback offered its largest room and the answer still filled it.
[[noreturn]] NORVEL_QUARN_API void throw_array_fallback_limit(std::size_t offered,
                                                              std::size_t reported);
[[noreturn]] NORVEL_QUARN_API void throw_fixed_array_size_mismatch(std::size_t elements,
                                                                   std::size_t provided,
                                                                   std::size_t expected);

}  // namespace norvel::quarn::internal
