// libqv's log. QV_LOG_LEVEL and QV_LOG_TARGET are read once, when the first line is written.
// Writing never fails a caller: every failure of the log is dropped where it happens.
#pragma once

namespace qv::detail {

enum class log_level { trace, info, warn, error, critical };

// Writes one fixed line.
void log_text(log_level level, const char* text) noexcept;

// Writes a line whose one "{}" placeholder is replaced by a status or an OpenCL error code.
void log_code(log_level level, const char* format, long long code) noexcept;

}  // namespace qv::detail
