// libqv's log. QV_LOG_LEVEL and QV_LOG_TARGET are read once, when the first line is written.
// Writing never fails a caller: every failure of the log is dropped where it happens. A line
// below the level stops at the inline gate test, before anything is built or formatted.
#pragma once

#include "logging/log_gate.h"

namespace qv::detail {

using log_level = norvel::logging::level;

extern constinit norvel::logging::log_gate library_log_gate;

void write_log_text(log_level level, const char* text) noexcept;
void write_log_code(log_level level, const char* format, long long code) noexcept;

// Writes one fixed line.
inline void log_text(log_level level, const char* text) noexcept {
    if (library_log_gate.passes(level))
        write_log_text(level, text);
}

// Writes a line whose one "{}" placeholder is replaced by a status or an OpenCL error code.
inline void log_code(log_level level, const char* format, long long code) noexcept {
    if (library_log_gate.passes(level))
        write_log_code(level, format, code);
}

}  // namespace qv::detail
