/*
 * Sets up the process to reach OpenCL through the test layer. It clears the log variables, writes
 * the layer's configuration file, puts the variable that names it in the environment and preloads
 * the layer.
 */
#include "opencl_layer_setup.h"

#include <cstdlib>

#include "child_process.h"

namespace norvel::bench {

void turn_the_logs_off() {
    unsetenv("QV_LOG_LEVEL");
    unsetenv("QUARN_LOG_LEVEL");
    unsetenv("TALVO_LOG_LEVEL");
}

std::string use_opencl_layer(const norvel::test::opencl_layer_config& config) {
    turn_the_logs_off();
    const std::string directory = norvel::test::make_temporary_directory();
    const auto variable = config.write(directory + "/layer.conf");
    // The 1 overwrites a value already in the environment.
    setenv(variable.first.c_str(), variable.second.value().c_str(), 1);
    norvel::test::preload_opencl_layer();
    return directory;
}

std::string present_all_through_layer(const char* version) {
    norvel::test::opencl_layer_config config;
    config.present_all(version);
    return use_opencl_layer(config);
}

}  // namespace norvel::bench
