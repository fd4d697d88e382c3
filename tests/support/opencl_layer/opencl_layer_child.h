// Runs a test body in a fresh child process in front of the OpenCL test layer: libqv detects
// devices once per process and the layer reads its config once, so each scenario gets a process
// of its own. The areas' helpers (libqv's log, served devices, direct OpenCL calls) build on it.
#pragma once

#include "child_process.h"
#include "opencl_layer_control.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvel::test {

class layer_child {
public:
    // Makes the child's working directory, a fresh temporary one: the config, the call log and
    // whatever the body writes go there, for the test to read until this object goes.
    layer_child();
    ~layer_child();
    layer_child(const layer_child&) = delete;
    layer_child& operator=(const layer_child&) = delete;

    opencl_layer_config& config() { return config_; }
    // Switches the layer's call log on (whatever config() is given later); returns its path,
    // <directory>/calls.log.
    const std::string& log_calls();
    // Set (or, with no value, removed) in the child before the body runs.
    layer_child& set(std::string name, std::optional<std::string> value);
    // The child preloads the layer variant lacking this entry point instead of the full layer.
    layer_child& without(std::string function);
    // The child preloads nothing: its OpenCL is whatever libOpenCL.so the dynamic linker finds
    // (the system's loader, or the layer through LD_LIBRARY_PATH of a program it runs).
    layer_child& no_preload();

    // Writes the config to <directory>/layer.conf and names it in the child's environment, then
    // preloads the layer in the child and runs the body there.
    child_result run(const std::function<int()>& body) const;

    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
    std::string call_log_;
    opencl_layer_config config_;
    bool preload_ = true;
    std::string without_;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

// The names of the OpenCL functions logged since `mark` calls, and moves `mark` past them.
std::vector<std::string> calls_since(const std::string& call_log, std::size_t& mark);

}  // namespace norvel::test
