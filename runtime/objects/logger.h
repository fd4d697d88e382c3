// The runtime's diagnostic logger "talvo", configured once from TALVO_LOG_LEVEL and
// TALVO_LOG_TARGET. Only logger.cpp includes spdlog; everything else logs through the helpers
// below, which never throw, so they serve in exception handlers and destructors.
#pragma once

#include <cstdint>

namespace spdlog {
class logger;
}

namespace norvel::talvo::library {

// Builds the logger on the first call. A failed build throws and leaves nothing behind, so the
// next call tries again.
spdlog::logger* get_logger();

// The message is written as it is, never taken as a format.
void log_critical(const char* message) noexcept;
void log_warning(const char* message) noexcept;

void log_error(const char* message) noexcept;
void log_info(const char* message) noexcept;

// The format holds one "{}" placeholder.
void log_critical(const char* format, const char* argument) noexcept;
void log_error(const char* format, const char* argument) noexcept;
void log_info(const char* format, std::uint64_t count) noexcept;
void log_info(const char* format, const char* argument) noexcept;
// An object's address, written as a pointer.
void log_info(const char* format, const void* address) noexcept;

// The format holds two "{}" placeholders.
void log_error(const char* format, const char* first, const char* second) noexcept;
void log_info(const char* format, const void* address, const char* argument) noexcept;

// Writes out what the logger holds, for a process about to end without exit teardown.
void flush_log() noexcept;

}  // namespace norvel::talvo::library
