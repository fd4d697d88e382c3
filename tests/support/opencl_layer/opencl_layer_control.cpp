/*
 * Builds the layer's config as text, one line per builder call: integers in decimal, info params
 * as 0x-prefixed hex, byte payloads as lowercase hex pairs or "-" when empty. write saves that
 * text and returns the environment entry naming the file. read_call_log parses the layer's log
 * back into function name, concurrency count and hex arguments. The remaining functions find and
 * preload the layer's library by path, and compute scripted-mode handles from the shared handle
 * helpers.
 */
#include "opencl_layer_control.h"

#include "opencl_layer_handles.h"

#include <dlfcn.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace norvel::test {
namespace {

// Built from the same X-macro list as the layer, so an index here is the function's row in
// opencl_layer_functions.def, which fake_handle needs.
constexpr std::string_view function_names[] = {
#define OPENCL_LAYER_FUNCTION(ret, name, params, args) #name,
#include "opencl_layer_functions.def"
};

// Two lowercase hex digits per byte, e.g. bytes 0x01 0xff give "01ff"; empty input gives "-" so
// the line keeps a word in that place.
std::string hex(std::string_view bytes) {
    if (bytes.empty())
        return "-";
    std::string out;
    char pair[3];
    for (const char c : bytes) {
        // The cast stops a negative char from widening to eight digits; e.g. char -1 prints "ff".
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

// Signed decimal, so a negative OpenCL status such as -5 is written as "-5".
std::string number(std::int64_t value) {
    return std::to_string(value);
}

// Sixteen chars hold "0x", up to eight hex digits and the terminator; e.g. 4139 gives "0x102b".
std::string param_text(std::uint32_t param) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", param);
    return text;
}

}  // namespace

opencl_layer_config& opencl_layer_config::line(std::string_view text) {
    // Every builder funnels here; each call adds exactly one newline-terminated line.
    text_.append(text).push_back('\n');
    return *this;
}

opencl_layer_config& opencl_layer_config::entry_point(std::string_view function) {
    return line("entry_point " + std::string(function));
}

opencl_layer_config& opencl_layer_config::call_log(const std::string& path) {
    return line("log " + path);
}

opencl_layer_config& opencl_layer_config::present_all(std::string_view version) {
    return line("present all " + std::string(version));
}

opencl_layer_config& opencl_layer_config::present_device(std::size_t index,
                                                         std::string_view version) {
    return line("present " + std::to_string(index) + " " + std::string(version));
}

opencl_layer_config& opencl_layer_config::log_partition_properties() {
    return line("log_partition_properties on");
}

opencl_layer_config& opencl_layer_config::device_timers() {
    return line("device_timers on");
}

opencl_layer_config& opencl_layer_config::fail_call(std::string_view function,
                                                    std::uint64_t call_number,
                                                    std::int32_t status) {
    // E.g. fail_call("clCreateBuffer", 2, -4) writes "fail clCreateBuffer 2 -4".
    return line("fail " + std::string(function) + " " + std::to_string(call_number) + " " +
                number(status));
}

opencl_layer_config& opencl_layer_config::fail_every_call(std::string_view function,
                                                          std::int32_t status) {
    // The word "every" takes the place of the call number.
    return line("fail " + std::string(function) + " every " + number(status));
}

opencl_layer_config& opencl_layer_config::answer_bytes(std::string_view function,
                                                       std::uint32_t param,
                                                       std::string_view bytes) {
    return line("answer " + std::string(function) + " " + param_text(param) + " " + hex(bytes));
}

opencl_layer_config& opencl_layer_config::answer_text(std::string_view function,
                                                      std::uint32_t param, std::string_view text) {
    // The terminating zero is part of the answer, e.g. "ab" becomes the bytes "616200".
    return answer_bytes(function, param, std::string(text) + '\0');
}

opencl_layer_config& opencl_layer_config::answer_size(std::string_view function,
                                                      std::uint32_t param, std::size_t size) {
    return line("answer_size " + std::string(function) + " " + param_text(param) + " " +
                std::to_string(size));
}

opencl_layer_config& opencl_layer_config::event_status(std::int32_t status) {
    return line("event_status " + number(status));
}

opencl_layer_config& opencl_layer_config::scripted() {
    return line("mode scripted");
}

opencl_layer_config& opencl_layer_config::add_platform(std::string_view version_text) {
    // An empty version leaves the bare word "platform".
    return line(version_text.empty() ? std::string("platform")
                                     : "platform " + std::string(version_text));
}

opencl_layer_config& opencl_layer_config::fail_device_ids(std::int32_t status) {
    return line("device_ids_error " + number(status));
}

opencl_layer_config& opencl_layer_config::add_device(std::string_view version_text) {
    return line("device " + std::string(version_text));
}

opencl_layer_config& opencl_layer_config::add_device_bytes(std::string_view version_bytes) {
    return line("device_bytes " + hex(version_bytes));
}

opencl_layer_config& opencl_layer_config::fail_device_info(std::int32_t status) {
    return line("device_info_error " + number(status));
}

opencl_layer_config& opencl_layer_config::answer_device_bytes(std::uint32_t param,
                                                              std::string_view bytes) {
    return line("device_answer " + param_text(param) + " " + hex(bytes));
}

opencl_layer_config& opencl_layer_config::return_value(std::string_view function,
                                                       std::uint64_t value) {
    return line("return " + std::string(function) + " " + std::to_string(value));
}

opencl_layer_config& opencl_layer_config::errcode(std::string_view function, std::int32_t status) {
    return line("errcode " + std::string(function) + " " + number(status));
}

opencl_layer_config& opencl_layer_config::delay_each_call(unsigned microseconds) {
    return line("delay_us " + std::to_string(microseconds));
}

std::pair<std::string, std::optional<std::string>> opencl_layer_config::write(
    const std::string& path) const {
    // trunc replaces any earlier file; the flush result tells whether every byte reached the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text_;
    if (!out.flush())
        throw std::runtime_error("Could not write the OpenCL layer config " + path);
    return {opencl_layer_config_variable, path};
}

// A missing file yields no calls. Each line is the function name, the concurrency count, then hex
// words; e.g. "clCreateBuffer 0 1a 40" gives arguments 0x1a and 0x40. stoull throws on a word that
// is not hex.
std::vector<logged_call> read_call_log(const std::string& path) {
    std::ifstream in(path);
    std::vector<logged_call> calls;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        logged_call call;
        line >> call.function >> call.concurrent;
        std::string word;
        while (line >> word)
            call.arguments.push_back(std::stoull(word, nullptr, 16));
        calls.push_back(std::move(call));
    }
    return calls;
}

std::string opencl_layer_directory(std::string_view omitted_function) {
    // The build directory macro is joined by literal concatenation; e.g. omitting "clFoo" adds
    // "-without-clFoo".
    std::string directory = NORVEL_OPENCL_LAYER_BUILD_DIR "/opencl-layer";
    if (!omitted_function.empty())
        directory += "-without-" + std::string(omitted_function);
    return directory;
}

void preload_opencl_layer(std::string_view omitted_function) {
    const std::string file = opencl_layer_directory(omitted_function) + "/libOpenCL.so";
    // The handle is neither kept nor closed, so the library stays loaded for the rest of the
    // process.
    if (dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr)
        throw std::runtime_error("Could not load the OpenCL test layer " + file + ": " + dlerror());
}

// Linear search by name; row 2, for instance, gives 0xFA4E0200. An unknown name throws.
std::uint64_t scripted_fake_handle(std::string_view function) {
    for (std::size_t row = 0; row < std::size(function_names); ++row)
        if (function_names[row] == function)
            return opencl_layer_handles::fake_handle(row);
    throw std::invalid_argument("Not an OpenCL function of the layer: " + std::string(function));
}

std::uint64_t scripted_platform_handle(std::size_t platform) {
    return opencl_layer_handles::platform(platform);
}

// Forwards to the helpers the layer also uses, so both sides agree; e.g. platform 0, device 1
// gives 0x91010200.
std::uint64_t scripted_device_handle(std::size_t platform, std::size_t device) {
    return opencl_layer_handles::device(platform, device);
}

}  // namespace norvel::test
