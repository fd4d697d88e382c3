/*
 * Gathers one scenario's settings through chained setters (environment entries, the omitted entry
 * point, whether to preload) and holds them with a config and a temporary directory that lives as
 * long as the object. run copies the config, adds the call-log line when log_calls was called,
 * writes the file into that directory and runs the body in a child that preloads the layer first.
 * calls_since then reads the log incrementally from a caller-held mark.
 */
#include "opencl_layer_child.h"

#include <filesystem>
#include <system_error>

namespace norvel::test {

layer_child::layer_child() : directory_(make_temporary_directory()) {}

layer_child::~layer_child() {
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // failure is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

const std::string& layer_child::log_calls() {
    // Only the path is stored here; run adds the log line to a copy of the config, so the log
    // stays on whatever lines config() gets before or after this call.
    call_log_ = directory_ + "/calls.log";
    return call_log_;
}

layer_child& layer_child::set(std::string name, std::optional<std::string> value) {
    environment_.emplace_back(std::move(name), std::move(value));
    return *this;
}

layer_child& layer_child::without(std::string function) {
    without_ = std::move(function);
    return *this;
}

layer_child& layer_child::no_preload() {
    preload_ = false;
    return *this;
}

child_result layer_child::run(const std::function<int()>& body) const {
    child_options options{.environment = environment_, .working_directory = directory_};
    // Working on a copy keeps run const and keeps repeated runs from piling up duplicate log lines
    // in config_.
    opencl_layer_config written = config_;
    if (!call_log_.empty())
        written.call_log(call_log_);
    // The config variable is pushed after every entry given through set().
    options.environment.push_back(written.write(directory_ + "/layer.conf"));
    // The preload happens inside the lambda that runs in the child, so it comes before anything
    // the body loads there.
    return run_in_child(options, [&] {
        if (preload_)
            preload_opencl_layer(without_);
        return body();
    });
}

// The whole log is reread each time and only entries from `mark` on are named; e.g. mark 2 and a
// five-call log return calls 2 to 4 and leave mark at 5. A missing log reads as empty and resets
// mark to 0.
std::vector<std::string> calls_since(const std::string& call_log, std::size_t& mark) {
    const std::vector<logged_call> calls = read_call_log(call_log);
    std::vector<std::string> names;
    for (std::size_t i = mark; i < calls.size(); ++i) {
        names.push_back(calls[i].function);
    }
    mark = calls.size();
    return names;
}

}  // namespace norvel::test
