/*
 * Draws identifiers from one counter in zero-initialised static storage, so drawing works even
 * from static constructors.
 */
#include "objects/unique_identifier.h"

#include <atomic>
#include <cstdlib>
#include <limits>

#include "objects/logger.h"

namespace norvel::talvo::library {
namespace {

// Zero-initialised static storage: usable before any constructor has run.
constinit std::atomic<std::uint64_t> next_identifier{0};

}  // namespace

std::uint64_t unique_identifier_pool() noexcept {
    const std::uint64_t drawn = next_identifier.fetch_add(1, std::memory_order_seq_cst);
    // Drawing the all-ones value wraps the counter back to 0, so the process ends instead of
    // returning it.
    if (drawn == std::numeric_limits<std::uint64_t>::max()) {
        log_critical("Pool of unique identifiers within the library has been exhausted.");
        std::exit(1);
    }
    return drawn;
}

}  // namespace norvel::talvo::library
