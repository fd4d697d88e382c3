// The only translation unit of the runtime that includes spdlog.
#include "objects/logger.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "common/log_singleton.h"

namespace norvel::talvo::library {
namespace {

constexpr const char* logger_name = "talvo";
constexpr const char* line_pattern = "[%Y-%m-%d %T] [thread %t] [%n] [%l] %v";

std::string_view environment_or(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : fallback;
}

// Exact lower-case words only: "warning", "off" or capitals turn logging off.
spdlog::level::level_enum level_from_text(std::string_view text) {
    constexpr std::pair<std::string_view, spdlog::level::level_enum> levels[] = {
        {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},
        {"info", spdlog::level::info},   {"warn", spdlog::level::warn},
        {"error", spdlog::level::err},   {"critical", spdlog::level::critical},
    };
    for (const auto& [word, level] : levels) {
        if (text == word)
            return level;
    }
    return spdlog::level::off;
}

std::shared_ptr<spdlog::logger> make_logger(std::string_view target) {
    if (target == "file")
        return spdlog::basic_logger_mt(logger_name, "talvo.log", false);
    if (target == "console")
        return spdlog::stderr_color_mt(logger_name);
    // Discarding costs nothing and needs no lock; it stays out of the registry.
    return std::make_shared<spdlog::logger>(logger_name,
                                            std::make_shared<spdlog::sinks::null_sink_st>());
}

// spdlog's registry is process-wide (spdlog is a shared library), so the pattern is set on this
// library's own loggers only: the application's loggers keep their style. The binding inside
// this library keeps its logger out of the registry; it gets the pattern here.
void style_binding_logger() noexcept {
    try {
        quarn::internal::get_quarn_logger()->set_pattern(line_pattern);
    } catch (...) {
    }
}

class logger_singleton {
public:
    logger_singleton() {
        const std::string_view level = environment_or("TALVO_LOG_LEVEL", "off");
        const std::string_view target = environment_or("TALVO_LOG_TARGET", "none");
        logger_ = make_logger(target);
        logger_->set_pattern(line_pattern);
        logger_->set_level(level_from_text(level));
        style_binding_logger();
    }
    ~logger_singleton() {
        // Leaves the name free, so that this library loaded again in the same process can
        // register its logger anew.
        try {
            if (spdlog::get(logger_name) == logger_)
                spdlog::drop(logger_name);
        } catch (...) {
        }
    }
    logger_singleton(const logger_singleton&) = delete;
    logger_singleton& operator=(const logger_singleton&) = delete;

    spdlog::logger* get() const noexcept { return logger_.get(); }

private:
    std::shared_ptr<spdlog::logger> logger_;
};

logger_singleton& get_logger_singleton() {
    static logger_singleton instance;
    return instance;
}

}  // namespace

spdlog::logger* get_logger() {
    return get_logger_singleton().get();
}

void log_critical(const char* message) noexcept {
    try {
        get_logger()->log(spdlog::level::critical, spdlog::string_view_t(message));
    } catch (...) {
    }
}

void log_warning(const char* message) noexcept {
    try {
        get_logger()->log(spdlog::level::warn, spdlog::string_view_t(message));
    } catch (...) {
    }
}

void log_error(const char* format, const char* argument) noexcept {
    try {
        get_logger()->error(fmt::runtime(format), argument);
    } catch (...) {
    }
}

void log_info(const char* format, std::uint64_t count) noexcept {
    try {
        get_logger()->info(fmt::runtime(format), count);
    } catch (...) {
    }
}

}  // namespace norvel::talvo::library
