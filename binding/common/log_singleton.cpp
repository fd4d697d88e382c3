#include "common/log_singleton.h"

#include <cstdlib>
#include <string_view>

#include <spdlog/logger.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>

namespace norvel::quarn::internal {
namespace {

constexpr const char* logger_name = "quarn";

std::string_view environment_or(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : fallback;
}

spdlog::level::level_enum level_from_text(std::string_view text) {
    if (text == "trace")
        return spdlog::level::trace;
    if (text == "debug")
        return spdlog::level::debug;
    if (text == "info")
        return spdlog::level::info;
    if (text == "warn")
        return spdlog::level::warn;
    if (text == "error")
        return spdlog::level::err;
    if (text == "critical")
        return spdlog::level::critical;
    return spdlog::level::off;
}

// The logger stays out of spdlog's registry. That registry is process-wide (spdlog is a
// shared library), and every library carrying the binding has a logger of this name:
// registering a second "quarn" would throw and lose the log.
std::shared_ptr<spdlog::logger> make_logger(std::string_view target) {
    spdlog::sink_ptr sink;
    if (target == "file") {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>("quarn.log", false);
    } else if (target == "console") {
        sink = std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>();
    } else {
        sink = std::make_shared<spdlog::sinks::null_sink_st>();
    }
    return std::make_shared<spdlog::logger>(logger_name, std::move(sink));
}

}  // namespace

log_singleton::log_singleton() {
    const std::string_view level = environment_or("QUARN_LOG_LEVEL", "off");
    const std::string_view target = environment_or("QUARN_LOG_TARGET", "none");
    logger_ = make_logger(target);
    logger_->set_level(level_from_text(level));
}

log_singleton::~log_singleton() = default;

spdlog::logger* log_singleton::get_logger() const noexcept {
    return logger_.get();
}

log_singleton& get_log_singleton() {
    static log_singleton instance;
    return instance;
}

spdlog::logger* get_quarn_logger() {
    return get_log_singleton().get_logger();
}

void log_error_quietly(const char* text) noexcept {
    try {
        // Logged as plain text: it is never taken as a format string.
        get_quarn_logger()->log(spdlog::level::err, spdlog::string_view_t(text));
    } catch (...) {
    }
}

}  // namespace norvel::quarn::internal
