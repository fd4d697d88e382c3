/*
 * Runs a test body in a forked child with the OpenCL layer preloaded: the constructor makes a
 * temporary directory and points the layer's call log into it, set() queues environment variables,
 * and run() writes the layer config there and adds it to the child's environment. calls_since
 * reports only log entries past a caller-held mark.
 */
#include "layer_child.h"

namespace norvel::test {

layer_child::layer_child()
    : directory_(make_temporary_directory()), call_log_(directory_ + "/calls.log") {
    config_.call_log(call_log_);
}

layer_child& layer_child::set(const std::string& name, const std::string& value) {
    environment_.emplace_back(name, value);
    return *this;
}

child_result layer_child::run(const std::function<int()>& body) {
    child_options options{.environment = environment_, .working_directory = directory_};
    options.environment.push_back(config_.write(directory_ + "/layer.conf"));
    return run_in_child(options, [&body] {
        preload_opencl_layer();
        return body();
    });
}

std::vector<std::string> calls_since(const std::string& call_log, std::size_t& mark) {
    const std::vector<logged_call> calls = read_call_log(call_log);
    std::vector<std::string> names;
    for (std::size_t i = mark; i < calls.size(); ++i) {
        names.push_back(calls[i].function);
    }
    // Later calls with the same mark therefore see only new entries.
    mark = calls.size();
    return names;
}

}  // namespace norvel::test
