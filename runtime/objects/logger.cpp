// The runtime's names on top of the shared logging set-up. The only translation unit of the
// runtime that includes spdlog, for the binding logger's pattern and the string argument.
#include "objects/logger.h"

#include <spdlog/logger.h>

#include "common/log_singleton.h"
#include "logging/library_log.h"

namespace norvel::talvo::library {
namespace {

constexpr const char* line_pattern = "[%Y-%m-%d %T] [thread %t] [%n] [%l] %v";

constexpr logging::log_settings settings{
    .level_variable = "TALVO_LOG_LEVEL",
    .target_variable = "TALVO_LOG_TARGET",
    .file_name = "talvo.log",
    .logger_name = "talvo",
    .discarding_name = "talvo",
    .registered = true,
    .pattern = line_pattern,
};

// Outlives the holder: a line written at exit after the holder is gone is dropped here.
constinit logging::log_gate gate;

// spdlog's registry is process-wide (spdlog is a shared library), so the pattern is set on this
// library's own loggers only and the application's keep their style. The binding carried in
// this library keeps its logger out of the registry; it gets the pattern here, built now so
// that no line of it goes out in another style.
void style_binding_logger() noexcept {
    try {
        quarn::internal::get_quarn_logger()->set_pattern(line_pattern);
    } catch (...) {
    }
}

class logger_singleton {
public:
    logger_singleton() : log_(settings, gate) { style_binding_logger(); }

    spdlog::logger* get() const noexcept { return &log_.logger(); }

private:
    logging::log_holder log_;
};

logger_singleton& get_logger_singleton() {
    static logger_singleton instance;
    return instance;
}

// The logger for a line at this level, or null when the line is not wanted or the logger
// cannot be had.
spdlog::logger* logger_for(logging::level line) noexcept {
    if (!gate.passes(line))
        return nullptr;
    try {
        return get_logger();
    } catch (...) {
        return nullptr;
    }
}

// A line of the format filled with the arguments; a failure to format drops the line.
template <typename... Arguments>
void log_formatted(logging::level line, const char* format,
                   const Arguments&... arguments) noexcept {
    spdlog::logger* logger = logger_for(line);
    if (logger == nullptr)
        return;
    try {
        logging::write(*logger, line, fmt::format(fmt::runtime(format), arguments...));
    } catch (...) {
    }
}

}  // namespace

spdlog::logger* get_logger() {
    return get_logger_singleton().get();
}

void log_critical(const char* message) noexcept {
    if (spdlog::logger* logger = logger_for(logging::level::critical))
        logging::write(*logger, logging::level::critical, message);
}

void log_critical(const char* format, const char* argument) noexcept {
    spdlog::logger* logger = logger_for(logging::level::critical);
    if (logger == nullptr)
        return;
    try {
        logger->critical(fmt::runtime(format), argument);
    } catch (...) {
    }
}

void log_warning(const char* message) noexcept {
    if (spdlog::logger* logger = logger_for(logging::level::warn))
        logging::write(*logger, logging::level::warn, message);
}

void log_error(const char* format, const char* argument) noexcept {
    spdlog::logger* logger = logger_for(logging::level::error);
    if (logger == nullptr)
        return;
    try {
        logger->error(fmt::runtime(format), argument);
    } catch (...) {
    }
}

void log_info(const char* format, std::uint64_t count) noexcept {
    spdlog::logger* logger = logger_for(logging::level::info);
    if (logger == nullptr)
        return;
    try {
        logger->info(fmt::runtime(format), count);
    } catch (...) {
    }
}

void log_error(const char* message) noexcept {
    if (spdlog::logger* logger = logger_for(logging::level::error))
        logging::write(*logger, logging::level::error, message);
}

void log_info(const char* message) noexcept {
    if (spdlog::logger* logger = logger_for(logging::level::info))
        logging::write(*logger, logging::level::info, message);
}

void log_info(const char* format, const char* argument) noexcept {
    log_formatted(logging::level::info, format, argument);
}

void log_info(const char* format, const void* address) noexcept {
    log_formatted(logging::level::info, format, address);
}

void log_error(const char* format, const char* first, const char* second) noexcept {
    log_formatted(logging::level::error, format, first, second);
}

void log_info(const char* format, const void* address, const char* argument) noexcept {
    log_formatted(logging::level::info, format, address, argument);
}

void flush_log() noexcept {
    spdlog::logger* logger = logger_for(logging::level::critical);
    if (logger == nullptr)
        return;
    try {
        logger->flush();
    } catch (...) {
    }
}

}  // namespace norvel::talvo::library
