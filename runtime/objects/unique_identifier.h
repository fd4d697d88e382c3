// Numbers that tell the runtime's objects apart within one process run, drawn from one
// library-wide atomic counter and never reused.
#pragma once

#include <cstdint>

namespace norvel::talvo::library {

// Draws the next number: 0 first, then 1, and so on. The all-ones value is never handed out:
// drawing it means the pool is exhausted, which is logged at critical level and ends the
// process with status 1.
std::uint64_t unique_identifier_pool() noexcept;

// One drawn number, fixed for the life of its holder.
class unique_identifier {
public:
    unique_identifier() noexcept : value_(unique_identifier_pool()) {}

    std::uint64_t value() const noexcept { return value_; }

private:
    std::uint64_t value_;
};

}  // namespace norvel::talvo::library
