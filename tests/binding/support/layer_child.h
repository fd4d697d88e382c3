// Runs part of a binding test in a fresh child process in front of the OpenCL test layer
// (libqv detects its devices once per process), with the layer's call log switched on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "opencl_layer_control.h"

namespace norvel::test {

class layer_child {
public:
    // A fresh working directory; the call log goes there.
    layer_child();

    opencl_layer_config& config() { return config_; }
    // Set in the child before the body runs.
    layer_child& set(const std::string& name, const std::string& value);

    // Preloads the layer in the child and runs the body there.
    child_result run(const std::function<int()>& body);

    const std::string& directory() const { return directory_; }
    const std::string& call_log_path() const { return call_log_; }

private:
    std::string directory_;
    std::string call_log_;
    opencl_layer_config config_;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

// The names of the OpenCL functions logged since `mark` calls, and moves `mark` past them.
std::vector<std::string> calls_since(const std::string& call_log, std::size_t& mark);

}  // namespace norvel::test
