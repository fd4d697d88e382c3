// The only translation unit that includes spdlog.
#include "logger.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace qv::detail {
namespace {

// The name the log shows in its lines; the discarding logger keeps the library's own name.
constexpr const char* shown_logger_name = "libvq";
constexpr const char* discarding_logger_name = "libqv";

// Set once the holder is gone at exit: a line written later (from a client's static object
// destroyed after libqv's) is dropped instead of touching the destroyed logger.
constinit std::atomic<bool> logger_destroyed{false};

std::string_view environment_or(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : fallback;
}

// Exact words only: "warning", "off" or capitals turn logging off like any other text.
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

std::shared_ptr<spdlog::logger> make_library_logger() {
    const std::string_view level_text = environment_or("QV_LOG_LEVEL", "off");
    const std::string_view target = environment_or("QV_LOG_TARGET", "none");
    std::shared_ptr<spdlog::logger> logger;
    if (target == "file") {
        logger = spdlog::basic_logger_mt(shown_logger_name, "libqv.log");
    } else if (target == "console") {
        logger = spdlog::stderr_color_mt(shown_logger_name, spdlog::color_mode::always);
    } else {
        logger = std::make_shared<spdlog::logger>(discarding_logger_name,
                                                  std::make_shared<spdlog::sinks::null_sink_st>());
    }
    logger->set_level(level_from_text(level_text));
    return logger;
}

class logger_holder {
public:
    logger_holder() : logger_(make_library_logger()) {}
    ~logger_holder() {
        logger_destroyed.store(true);
        // Leave the registry free for the name, so that libqv loaded again in the same process
        // can register its logger anew.
        try {
            if (logger_->name() == shown_logger_name)
                spdlog::drop(shown_logger_name);
        } catch (...) {
        }
    }
    logger_holder(const logger_holder&) = delete;
    logger_holder& operator=(const logger_holder&) = delete;

    spdlog::logger& logger() const noexcept { return *logger_; }

private:
    std::shared_ptr<spdlog::logger> logger_;
};

// A failure to build the logger leaves nothing behind: the next line tries again.
spdlog::logger& library_logger() {
    static logger_holder holder;
    return holder.logger();
}

spdlog::level::level_enum to_spdlog(log_level level) {
    switch (level) {
    case log_level::trace:
        return spdlog::level::trace;
    case log_level::info:
        return spdlog::level::info;
    case log_level::warn:
        return spdlog::level::warn;
    case log_level::error:
        return spdlog::level::err;
    case log_level::critical:
        return spdlog::level::critical;
    }
    return spdlog::level::critical;
}

}  // namespace

void log_text(log_level level, const char* text) noexcept {
    if (logger_destroyed.load())
        return;
    try {
        library_logger().log(to_spdlog(level), std::string_view(text));
    } catch (...) {
    }
}

void log_code(log_level level, const char* format, long long code) noexcept {
    if (logger_destroyed.load())
        return;
    try {
        library_logger().log(to_spdlog(level), fmt::runtime(format), code);
    } catch (...) {
    }
}

}  // namespace qv::detail
