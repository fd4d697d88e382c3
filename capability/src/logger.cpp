// libqv's names on top of the shared logging set-up.
#include "logger.h"

#include "logging/library_log.h"

namespace qv::detail {
namespace {

// "libvq" is the name the log shows in its lines; the discarding logger keeps the library's
// own name. The logger joins spdlog's registry: libqv exists once per process.
constexpr norvel::logging::log_settings settings{
    .level_variable = "QV_LOG_LEVEL",
    .target_variable = "QV_LOG_TARGET",
    .file_name = "libqv.log",
    .logger_name = "libvq",
    .discarding_name = "libqv",
    .registered = true,
};

// Built by the first line; goes at exit after the library state, whose shutdown lines are
// still written, and closes the gate so that a line written later (from a client's static
// object destroyed after libqv's) is dropped. A failure to build leaves nothing behind.
spdlog::logger& library_logger() {
    static norvel::logging::log_holder holder(settings, library_log_gate);
    return holder.logger();
}

}  // namespace

constinit norvel::logging::log_gate library_log_gate;

void write_log_text(log_level level, const char* text) noexcept {
    try {
        norvel::logging::write(library_logger(), level, text);
    } catch (...) {
    }
}

void write_log_code(log_level level, const char* format, long long code) noexcept {
    try {
        norvel::logging::write(library_logger(), level, format, code);
    } catch (...) {
    }
}

}  // namespace qv::detail
