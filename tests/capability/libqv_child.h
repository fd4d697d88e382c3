// Runs libqv in a fresh child process (it detects devices once per process and reads its log
// settings once) with the OpenCL test layer in front of PoCL, and reads back what it logged.
#pragma once

#include "opencl_layer_child.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvel::test {

// How a child runs libqv: libqv_setup(config).without("clX").set("QV_LOG_LEVEL", "trace").
struct libqv_setup {
    // The complete layer, configured.
    explicit libqv_setup(opencl_layer_config config = {}) : layer(std::move(config)) {}
    // No layer: the system's ICD loader.
    static libqv_setup system_loader() {
        libqv_setup setup;
        setup.layer.reset();
        return setup;
    }
    // A layer variant lacking this entry point.
    libqv_setup& without(std::string function) {
        layer_without = std::move(function);
        return *this;
    }
    // Applied after the defaults QV_LOG_LEVEL=info and QV_LOG_TARGET=file; no value unsets.
    libqv_setup& set(std::string name, std::optional<std::string> value) {
        environment.emplace_back(std::move(name), std::move(value));
        return *this;
    }

    std::optional<opencl_layer_config> layer;
    std::string layer_without;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

struct log_entry {
    std::string logger;
    std::string level;
    std::string message;
};

struct libqv_run {
    child_result child;
    std::string log_text;  // the whole of libqv.log; empty when it was never created
    bool log_file_created = false;
    std::vector<log_entry> log;  // its lines
};

// Runs the body in a layer child (libqv.log is written in its directory, which is removed
// afterwards).
libqv_run run_libqv(const libqv_setup& setup, const std::function<int()>& body);

// Child side: one line "device <number> type <capability type> node <node>" per device libqv
// serves, by device number, read through the public interface.
std::string served_devices();

// A body that prints served_devices().
int print_served_devices();

// Parses lines of spdlog's default pattern: "[time] [logger] [level] message".
std::vector<log_entry> parse_log(std::string_view text);

// The messages of the given levels, in log order.
std::vector<std::string> messages(const std::vector<log_entry>& log,
                                  std::vector<std::string_view> levels);

}  // namespace norvel::test
