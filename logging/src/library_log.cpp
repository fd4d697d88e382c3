// The only translation unit of the logging helper that includes spdlog.
#include "logging/library_log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace norvel::logging {
namespace {

std::string_view environment_or(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : fallback;
}

// Exact words only: "warning", "off" or capitals turn logging off like any other text.
level level_from_text(std::string_view text) {
    constexpr std::pair<std::string_view, level> words[] = {
        {"trace", level::trace}, {"debug", level::debug}, {"info", level::info},
        {"warn", level::warn},   {"error", level::error}, {"critical", level::critical},
    };
    for (const auto& [word, named] : words) {
        if (text == word)
            return named;
    }
    return level::off;
}

spdlog::level::level_enum to_spdlog(level line) {
    return static_cast<spdlog::level::level_enum>(line);
}
static_assert(static_cast<int>(level::trace) == spdlog::level::trace &&
              static_cast<int>(level::error) == spdlog::level::err &&
              static_cast<int>(level::off) == spdlog::level::off);

// Said once, when the log is built; the log then discards.
void say_log_is_discarded(const log_settings& settings, std::string_view target,
                          std::string_view reason) {
    std::fprintf(stderr, "%s=%.*s: %.*s; this log is discarded.\n", settings.target_variable,
                 static_cast<int>(target.size()), target.data(), static_cast<int>(reason.size()),
                 reason.data());
}

// One try to open the file for appending, so that a file that cannot be opened costs one
// attempt, not spdlog's five 10 ms apart.
bool can_append_to(const log_settings& settings) {
    std::FILE* file = std::fopen(settings.file_name, "ab");
    if (file == nullptr) {
        const std::string reason = std::string("cannot open \"") + settings.file_name + "\" (" +
                                   std::strerror(errno) + ")";
        say_log_is_discarded(settings, "file", reason);
        return false;
    }
    std::fclose(file);
    return true;
}

// The file or console logger, or null when its sink or its registration failed.
std::shared_ptr<spdlog::logger> writing_logger(const log_settings& settings,
                                               std::string_view target) {
    try {
        spdlog::sink_ptr sink;
        if (target == "file") {
            if (!can_append_to(settings))
                return nullptr;
            sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(settings.file_name, false);
        } else {
            sink = std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>(
                spdlog::color_mode::always);
        }
        auto logger = std::make_shared<spdlog::logger>(settings.logger_name, std::move(sink));
        if (settings.registered)
            spdlog::initialize_logger(logger);
        if (settings.pattern != nullptr)
            logger->set_pattern(settings.pattern);
        return logger;
    } catch (const spdlog::spdlog_ex& failure) {
        say_log_is_discarded(settings, target, failure.what());
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<spdlog::logger> open_log(const log_settings& settings, log_gate& gate) {
    const level lowest = level_from_text(environment_or(settings.level_variable, "off"));
    const std::string_view target = environment_or(settings.target_variable, "none");
    std::shared_ptr<spdlog::logger> logger;
    if (lowest != level::off && (target == "file" || target == "console"))
        logger = writing_logger(settings, target);
    const bool discards = logger == nullptr;
    if (discards) {
        logger = std::make_shared<spdlog::logger>(settings.discarding_name,
                                                  std::make_shared<spdlog::sinks::null_sink_st>());
    }
    logger->set_level(to_spdlog(lowest));
    gate.open_at(discards ? level::off : lowest);
    return logger;
}

void close_log(const log_settings& settings, log_gate& gate,
               const std::shared_ptr<spdlog::logger>& logger) noexcept {
    gate.close();
    // Leave the registry free for the name, so that the library loaded again in the same
    // process can register its logger anew.
    if (!settings.registered || logger == nullptr)
        return;
    try {
        if (spdlog::get(settings.logger_name) == logger)
            spdlog::drop(settings.logger_name);
    } catch (...) {
    }
}

void write(spdlog::logger& logger, level line, std::string_view text) noexcept {
    try {
        // Logged as plain text: it is never taken as a format string.
        logger.log(to_spdlog(line), spdlog::string_view_t(text.data(), text.size()));
    } catch (...) {
    }
}

void write(spdlog::logger& logger, level line, const char* format, long long code) noexcept {
    try {
        logger.log(to_spdlog(line), fmt::runtime(format), code);
    } catch (...) {
    }
}

}  // namespace norvel::logging
