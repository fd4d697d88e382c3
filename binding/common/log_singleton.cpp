// The binding's names on top of the shared logging set-up.
#include "common/log_singleton.h"

#include "logging/library_log.h"

namespace norvel::quarn::internal {
namespace {

// Every library that carries the binding has a logger of this name, so it stays out of
// spdlog's process-wide registry, where a second "quarn" would be refused.
constexpr logging::log_settings settings{
    .level_variable = "QUARN_LOG_LEVEL",
    .target_variable = "QUARN_LOG_TARGET",
    .file_name = "quarn.log",
    .logger_name = "quarn",
    .discarding_name = "quarn",
    .registered = false,
};

// Outlives the singleton: once the singleton is gone at exit, a wrapper held in a global and
// destroyed later finds the gate closed and its line is dropped.
constinit logging::log_gate gate;

}  // namespace

log_singleton::log_singleton() : logger_(logging::open_log(settings, gate)) {}

log_singleton::~log_singleton() {
    logging::close_log(settings, gate, logger_);
}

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
    if (!gate.passes(logging::level::error))
        return;
    try {
        logging::write(*get_quarn_logger(), logging::level::error, text);
    } catch (...) {
    }
}

}  // namespace norvel::quarn::internal
