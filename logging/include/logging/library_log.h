// One library's log: its variables, file and names, and the logger built from them once. Each
// library keeps its own log_settings, log_gate and holder (a function-local static, so that
// it goes at exit or unload); this helper does the rest. spdlog stays inside the helper's
// source file: callers see the logger only as a forward declaration.
#pragma once

#include <memory>
#include <string_view>

#include "logging/log_gate.h"

namespace spdlog {
class logger;
}

namespace norvel::logging {

struct log_settings {
    const char* level_variable;   // e.g. "QV_LOG_LEVEL"
    const char* target_variable;  // e.g. "QV_LOG_TARGET"
    const char* file_name;        // in the working directory, appended to
    const char* logger_name;      // shown in the lines of the file and console targets
    const char* discarding_name;  // the name of the logger that discards
    // Whether the file and console loggers join spdlog's process-wide registry. A library
    // whose code other libraries carry too keeps out of it: a second logger of the same name
    // would be refused.
    bool registered;
    const char* pattern = nullptr;  // null: spdlog's default line
};

// Reads the two variables and builds the logger they ask for, then opens the gate at its
// level. While the level is off no sink is built: the logger discards and nothing is created.
// A log file that cannot be opened is said once on standard error and the log discarded.
std::shared_ptr<spdlog::logger> open_log(const log_settings& settings, log_gate& gate);

// Closes the gate so that later lines are dropped, and frees a registered logger's name.
void close_log(const log_settings& settings, log_gate& gate,
               const std::shared_ptr<spdlog::logger>& logger) noexcept;

// Write one line; every failure is dropped.
void write(spdlog::logger& logger, level line, std::string_view text) noexcept;
// The format's one "{}" placeholder is replaced by the code.
void write(spdlog::logger& logger, level line, const char* format, long long code) noexcept;

// A library's logger from its first line until exit or unload.
class log_holder {
public:
    log_holder(const log_settings& settings, log_gate& gate)
        : settings_(settings), gate_(gate), logger_(open_log(settings, gate)) {}
    ~log_holder() { close_log(settings_, gate_, logger_); }
    log_holder(const log_holder&) = delete;
    log_holder& operator=(const log_holder&) = delete;

    spdlog::logger& logger() const noexcept { return *logger_; }

private:
    const log_settings& settings_;
    log_gate& gate_;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace norvel::logging
