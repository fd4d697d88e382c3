// Every getter of a version's device and platform classes, called once and written down as
// text: the list of getters comes from the binding's own getter tables, so a getter added
// there is called here too. A transcript maps "name" and "platform.name" to the value, or
// to "!" and the exception's text when the getter raised.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "opencl/generic/version.h"

namespace norvel::test {

using getter_transcript = std::map<std::string, std::string>;

// The text a getter's value is written as.
inline std::string as_text(bool value) {
    return value ? "true" : "false";
}
inline std::string as_text(std::uint32_t value) {
    return std::to_string(value);
}
inline std::string as_text(std::uint64_t value) {
    return std::to_string(value);
}
inline std::string as_text(const std::string& value) {
    return value;
}

inline std::string as_text(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

inline std::string as_text(const std::array<std::size_t, 3>& sizes) {
    return std::to_string(sizes[0]) + " " + std::to_string(sizes[1]) + " " +
           std::to_string(sizes[2]);
}

// A platform is written as its name.
template <typename Platform>
requires requires(const Platform& p) {
    p.name();
}
std::string as_text(const Platform& platform) {
    return platform.name();
}

namespace transcript_detail {

template <typename Getter>
void record(getter_transcript& transcript, const std::string& name, const Getter& getter) {
    try {
        transcript[name] = as_text(getter());
    } catch (const std::exception& e) {
        transcript[name] = std::string("!") + e.what();
    }
}

}  // namespace transcript_detail

// Version: a descriptor of binding_versions.h.
template <typename Version>
getter_transcript call_every_getter(const typename Version::device& device) {
    namespace generic = quarn::generic;
    getter_transcript transcript;
#define NORVEL_DEVICE_GETTER(getter, query_name, query, shape, first, last)              \
    if constexpr (generic::present_in<Version, generic::first, generic::last>) {         \
        transcript_detail::record(transcript, #getter, [&] { return device.getter(); }); \
    }
#include "opencl/generic/device_getters.def"

    const typename Version::platform platform = device.get_platform();
#define NORVEL_PLATFORM_GETTER(getter, query_name, query, shape, first, last)    \
    if constexpr (generic::present_in<Version, generic::first, generic::last>) { \
        transcript_detail::record(transcript, "platform." #getter,               \
                                  [&] { return platform.getter(); });            \
    }
#include "opencl/generic/platform_getters.def"
    return transcript;
}

// One line per getter, "name<TAB>value".
inline void write_transcript(const getter_transcript& transcript, const std::string& path) {
    std::ofstream file(path);
    for (const auto& [name, value] : transcript)
        file << name << '\t' << value << '\n';
}

inline getter_transcript read_transcript(const std::string& path) {
    getter_transcript transcript;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            transcript[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return transcript;
}

}  // namespace norvel::test
