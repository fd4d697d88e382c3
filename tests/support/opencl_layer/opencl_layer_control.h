// Test-side control of the OpenCL test layer: writes its config file, reads its call log,
// names and loads its library files. See README.md beside this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvel::test {

// The environment variable that names the layer's config file.
inline constexpr const char* opencl_layer_config_variable = "NORVEL_OPENCL_LAYER_CONFIG";

// Builds the lines of a config file. Statuses and info params are plain integers so that this
// header needs no OpenCL header; pass CL_... constants.
class opencl_layer_config {
public:
    opencl_layer_config& call_log(const std::string& path);
    opencl_layer_config& present_all(std::string_view version);  // "1.0" ... "2.2"
    opencl_layer_config& present_device(std::size_t index, std::string_view version);
    opencl_layer_config& device_timers();
    // clCreateSubDevices lines of the call log end with the words of the property list.
    opencl_layer_config& log_partition_properties();
    opencl_layer_config& fail_call(std::string_view function, std::uint64_t call_number,
                                   std::int32_t status);
    opencl_layer_config& fail_every_call(std::string_view function, std::int32_t status);
    opencl_layer_config& answer_bytes(std::string_view function, std::uint32_t param,
                                      std::string_view bytes);
    opencl_layer_config& answer_text(std::string_view function, std::uint32_t param,
                                     std::string_view text);
    template <class T>
    opencl_layer_config& answer_value(std::string_view function, std::uint32_t param,
                                      const T& value) {
        return answer_bytes(function, param,
                            std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
    }
    opencl_layer_config& answer_size(std::string_view function, std::uint32_t param,
                                     std::size_t size);
    opencl_layer_config& event_status(std::int32_t status);
    opencl_layer_config& entry_point(std::string_view function);  // an emulated one

    // Scripted mode.
    opencl_layer_config& scripted();
    opencl_layer_config& add_platform(std::string_view version_text = {});
    opencl_layer_config& fail_device_ids(std::int32_t status);
    opencl_layer_config& add_device(std::string_view version_text);
    opencl_layer_config& add_device_bytes(std::string_view version_bytes);
    opencl_layer_config& fail_device_info(std::int32_t status);
    // The last device answers clGetDeviceInfo(param) with these bytes.
    opencl_layer_config& answer_device_bytes(std::uint32_t param, std::string_view bytes);
    template <class T>
    opencl_layer_config& answer_device_value(std::uint32_t param, const T& value) {
        return answer_device_bytes(
            param, std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
    }
    opencl_layer_config& return_value(std::string_view function, std::uint64_t value);
    opencl_layer_config& errcode(std::string_view function, std::int32_t status);
    opencl_layer_config& delay_each_call(unsigned microseconds);

    // Any line of the format, as it is.
    opencl_layer_config& line(std::string_view text);

    const std::string& text() const { return text_; }
    // Writes the file and returns the environment entry that names it, ready for
    // child_options::environment.
    std::pair<std::string, std::optional<std::string>> write(const std::string& path) const;

private:
    std::string text_;
};

struct logged_call {
    std::string function;
    unsigned concurrent = 0;  // other calls inside the layer when this one entered
    std::vector<std::uint64_t> arguments;
};

std::vector<logged_call> read_call_log(const std::string& path);

// The directory of the plain layer, or of the variant without the named function.
std::string opencl_layer_directory(std::string_view omitted_function = {});

// Loads the layer (or a variant) by absolute path, so that this process's later
// dlopen("libOpenCL.so") gets it. Only in a process that has not loaded any libOpenCL.so yet
// (a fresh child). Throws std::runtime_error when it cannot be loaded.
void preload_opencl_layer(std::string_view omitted_function = {});

// Handles of scripted mode.
std::uint64_t scripted_fake_handle(std::string_view function);
std::uint64_t scripted_platform_handle(std::size_t platform);
std::uint64_t scripted_device_handle(std::size_t platform, std::size_t device);

}  // namespace norvel::test
