/*
 * Parses the layer's line-based configuration into a layer_config and loads it from the file named
 * by the environment. load_layer_config opens the file. parse_layer_config skips blank and '#'
 * lines and hands every other line to apply_line, which dispatches on the first word and reads the
 * arguments through a line_reader. Platform and device lines append to config.platforms, and later
 * per-platform or per-device lines change the most recent one, so the order of lines matters. Any
 * error becomes an exception naming the line; loading turns that into a message and an abort.
 */
#include "layer_config.h"

#include "emulated_entry_points.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace norvel::opencl_layer {
namespace {

// A linear search of function_names whose matching row index is cast to function_id; an unknown
// name gives nullopt.
std::optional<function_id> find_function(const std::string& name) {
    for (std::size_t row = 0; row < function_count; ++row)
        if (function_names[row] == name)
            return static_cast<function_id>(row);
    return std::nullopt;
}

class line_reader {
public:
    explicit line_reader(const std::string& line) : in_(line) {}

    // The stream splits on whitespace, so a word never contains spaces; running out of words
    // throws, so any missing required argument is an error.
    std::string word() {
        std::string w;
        if (!(in_ >> w))
            throw std::runtime_error("missing argument");
        return w;
    }
    // Base 0 lets the same word be decimal, 0x hex or leading-zero octal. Non-negative words go
    // through stoull, so a value above the int64 maximum, such as 0xFFFFFFFFFFFFFFFF, wraps to a
    // negative int64 instead of failing.
    std::int64_t number() {
        const std::string w = word();
        std::size_t used = 0;
        std::int64_t value = 0;
        try {
            value = w.starts_with("-") ? std::stoll(w, &used, 0)
                                       : static_cast<std::int64_t>(std::stoull(w, &used, 0));
        } catch (const std::exception&) {
            throw std::runtime_error("not a number: " + w);
        }
        // Rejects trailing characters: for "12abc", stoll stops after 2 characters, so used is 2,
        // not 5, and this throws.
        if (used != w.size())
            throw std::runtime_error("not a number: " + w);
        return value;
    }
    cl_int status() { return static_cast<cl_int>(number()); }
    function_id function() {
        const std::string name = word();
        const auto id = find_function(name);
        if (!id)
            throw std::runtime_error("unknown OpenCL function: " + name);
        return *id;
    }
    // Only functions that is_info_query accepts may take answer and answer_size lines.
    function_id info_function() {
        const function_id id = function();
        if (!is_info_query(id))
            throw std::runtime_error("not an info query: " + std::string(name_of(id)));
        return id;
    }
    version_index version() {
        // The position in this table is the version_index, so "1.2" gives 2; any other spelling,
        // such as "1.20", throws.
        static constexpr const char* names[] = {"1.0", "1.1", "1.2", "2.0", "2.1", "2.2"};
        const std::string w = word();
        for (version_index v = 0; v < 6; ++v)
            if (w == names[v])
                return v;
        throw std::runtime_error("not an OpenCL version from 1.0 to 2.2: " + w);
    }
    // A lone '-' gives zero bytes. Otherwise each pair of hex digits gives one byte, so "0a00"
    // gives the two bytes 0x0a and 0x00.
    std::string hex_bytes() {
        const std::string w = word();
        if (w == "-")
            return {};
        if (w.size() % 2 != 0)
            throw std::runtime_error("odd number of hex digits: " + w);
        std::string bytes;
        for (std::size_t i = 0; i < w.size(); i += 2) {
            std::size_t used = 0;
            const std::string pair = w.substr(i, 2);
            int value = 0;
            try {
                value = std::stoi(pair, &used, 16);
            } catch (const std::exception&) {
                used = 0;
            }
            // A pair such as "1g" parses only one digit, so used is 1 and the line is rejected; a
            // stoi exception also lands here through used being 0.
            if (used != 2)
                throw std::runtime_error("not hex bytes: " + w);
            bytes.push_back(static_cast<char>(value));
        }
        return bytes;
    }
    // The rest of the line after one separating space, kept as it is.
    std::string rest() {
        std::string text;
        std::getline(in_, text);
        if (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
        return text;
    }
    // Extra words after a key's arguments are an error rather than being ignored.
    void end() {
        std::string extra;
        if (in_ >> extra)
            throw std::runtime_error("unexpected: " + extra);
    }

private:
    std::istringstream in_;
};

// Lines that describe a platform's contents apply to the last platform line seen before them.
scripted_platform& current_platform(layer_config& config) {
    if (config.platforms.empty())
        throw std::runtime_error("no platform line before this one");
    return config.platforms.back();
}

scripted_device& current_device(layer_config& config) {
    scripted_platform& platform = current_platform(config);
    if (platform.devices.empty())
        throw std::runtime_error("no device line before this one");
    return platform.devices.back();
}

// Each branch reads its own arguments. Branches that take the rest of the line return early,
// because rest() has already consumed everything that end() would check.
void apply_line(layer_config& config, const std::string& line) {
    line_reader r(line);
    const std::string key = r.word();
    if (key == "mode") {
        const std::string mode = r.word();
        if (mode != "scripted" && mode != "forward")
            throw std::runtime_error("unknown mode: " + mode);
        // In scripted mode, layer_state loads no real OpenCL library and creates no device
        // presentation.
        config.scripted = mode == "scripted";
    } else if (key == "log") {
        config.log_path = r.rest();
        if (config.log_path.empty())
            throw std::runtime_error("missing path");
        // Because the path comes from rest(), it may contain spaces.
        return;
    } else if (key == "present") {
        const std::string which = r.word();
        const version_index v = r.version();
        if (which == "all") {
            config.presented_to_all = v;
        } else {
            // The device index follows the same number rules, so "0x1" names device 1; a repeated
            // index overwrites the earlier version.
            line_reader index(which);
            const std::int64_t i = index.number();
            if (i < 0)
                throw std::runtime_error("negative device index");
            config.presented_by_device[static_cast<std::size_t>(i)] = v;
        }
    } else if (key == "log_partition_properties") {
        const std::string on = r.word();
        if (on != "on" && on != "off")
            throw std::runtime_error("expected on or off: " + on);
        config.log_partition_properties = on == "on";
    } else if (key == "device_timers") {
        const std::string on = r.word();
        if (on != "on" && on != "off")
            throw std::runtime_error("expected on or off: " + on);
        config.device_timers = on == "on";
    } else if (key == "fail") {
        const function_id id = r.function();
        const std::string which = r.word();
        injected_fault fault;
        if (which != "every") {
            line_reader n(which);
            const std::int64_t number = n.number();
            // Numbering starts at 1 because a call_number of 0 in injected_fault means every call.
            if (number < 1)
                throw std::runtime_error("calls are counted from 1");
            fault.call_number = static_cast<std::uint64_t>(number);
        }
        fault.status = r.status();
        // Several fail lines for one function accumulate, and fault_of_call returns the status of
        // the first entry that matches, in file order.
        config.faults[row_of(id)].push_back(fault);
    } else if (key == "answer") {
        const function_id id = r.info_function();
        const auto param = static_cast<cl_uint>(r.number());
        // answer and answer_size fill separate fields of one entry, so using both for the same
        // query gives bytes together with a different reported size.
        config.answers[{id, param}].bytes = r.hex_bytes();
    } else if (key == "answer_size") {
        const function_id id = r.info_function();
        const auto param = static_cast<cl_uint>(r.number());
        config.answers[{id, param}].reported_size = static_cast<std::size_t>(r.number());
    } else if (key == "entry_point") {
        const function_id id = r.function();
        if (!is_emulated_entry_point(id))
            throw std::runtime_error("not an emulated entry point: " + std::string(name_of(id)));
        config.served_entry_points.insert(id);
    } else if (key == "event_status") {
        const cl_int status = r.status();
        config.event_status = status;
        // Also installs the status as the answer to the clGetEventInfo execution-status query,
        // stored as the raw bytes of a cl_int.
        config.answers[{function_id::clGetEventInfo, CL_EVENT_COMMAND_EXECUTION_STATUS}].bytes =
            std::string(reinterpret_cast<const char*>(&status), sizeof status);
    } else if (key == "platform") {
        scripted_platform platform;
        const std::string text = r.rest();
        // An empty rest of the line leaves version_text unset rather than setting it to an empty
        // string.
        if (!text.empty())
            platform.version_text = text;
        config.platforms.push_back(std::move(platform));
        return;
    } else if (key == "device_ids_error") {
        current_platform(config).device_ids_error = r.status();
    } else if (key == "device") {
        std::string text = r.rest();
        // Text device lines store a terminating zero in version_bytes, while device_bytes takes
        // raw bytes exactly as given, with no zero added.
        text.push_back('\0');
        current_platform(config).devices.push_back({std::move(text), std::nullopt, {}});
        return;
    } else if (key == "device_bytes") {
        current_platform(config).devices.push_back({r.hex_bytes(), std::nullopt, {}});
    } else if (key == "device_info_error") {
        current_device(config).info_error = r.status();
    } else if (key == "device_answer") {
        const auto param = static_cast<cl_uint>(r.number());
        current_device(config).answers[param] = r.hex_bytes();
    } else if (key == "return") {
        const function_id id = r.function();
        // Stored as unsigned 64-bit, so a negative number keeps its two's-complement bits.
        config.scripted_returns[row_of(id)] = static_cast<std::uint64_t>(r.number());
    } else if (key == "errcode") {
        const function_id id = r.function();
        config.scripted_errcodes[row_of(id)] = r.status();
    } else if (key == "delay_us") {
        config.scripted_delay = std::chrono::microseconds(r.number());
    } else {
        throw std::runtime_error("unknown key: " + key);
    }
    r.end();
}

}  // namespace

const info_answer* layer_config::find_answer(function_id id, cl_uint param) const {
    // The returned pointer points into the map, whose nodes do not move, so it stays valid while
    // the configuration is left unchanged.
    if (answers.empty())
        return nullptr;
    const auto found = answers.find({id, param});
    return found == answers.end() ? nullptr : &found->second;
}

layer_config parse_layer_config(std::istream& in) {
    layer_config config;
    std::string line;
    // The count includes skipped blank and comment lines, so the number in an error message
    // matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Leading spaces, tabs and carriage returns are stripped before dispatch; a line that
        // holds only these characters is skipped.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        try {
            apply_line(config, line.substr(first));
        } catch (const std::exception& e) {
            // The message quotes the line as read, before its leading whitespace was removed.
            throw std::runtime_error("line " + std::to_string(number) + " \"" + line +
                                     "\": " + e.what());
        }
    }
    return config;
}

layer_config load_layer_config() {
    const char* path = std::getenv(config_variable);
    // An unset or empty variable gives the default configuration: forwarding mode with no faults
    // or answers.
    if (path == nullptr || *path == '\0')
        return {};
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "OpenCL test layer: cannot read the config file %s\n", path);
        // A path that is set but cannot be opened aborts instead of falling back to the default
        // configuration.
        std::abort();
    }
    try {
        return parse_layer_config(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "OpenCL test layer: %s: %s\n", path, e.what());
        std::abort();
    }
}

}  // namespace norvel::opencl_layer
