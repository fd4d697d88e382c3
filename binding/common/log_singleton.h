// The binding's own diagnostic logger, configured once from QUARN_LOG_LEVEL and
// QUARN_LOG_TARGET through the shared logging set-up. No binding file includes spdlog: users
// hold the logger through a forward declaration, and destructors log through
// log_error_quietly, which tests the level before anything else and drops its line once the
// singleton is gone at exit.
#pragma once

#include <memory>

#include "common/export.h"

namespace spdlog {
class logger;
}

namespace norvel::quarn::internal {

class NORVEL_QUARN_API log_singleton {
public:
    log_singleton();
    ~log_singleton();
    log_singleton(const log_singleton&) = delete;
    log_singleton& operator=(const log_singleton&) = delete;

    // Owned by this object.
    spdlog::logger* get_logger() const noexcept;

private:
    std::shared_ptr<spdlog::logger> logger_;
};

// The process-wide instance, built on the first call. A failed build throws to the caller
// and leaves nothing behind, so the next call tries again.
NORVEL_QUARN_API log_singleton& get_log_singleton();

NORVEL_QUARN_API spdlog::logger* get_quarn_logger();

// Writes one line at error level; any failure, building the logger included, is dropped.
// For destructors, which must not throw.
NORVEL_QUARN_API void log_error_quietly(const char* text) noexcept;

}  // namespace norvel::quarn::internal
