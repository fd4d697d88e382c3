/*
 * Runs libqv inside a layer child and turns what it logged back into entries. run_libqv sets up a
 * layer_child from a libqv_setup, runs the body, then reads libqv.log from the child's directory
 * and passes the text to parse_log. messages then filters those entries by level. served_devices
 * runs on the child side, asks libqv through its public functions, and prints one line per device
 * in ascending device-number order.
 */
#include "libqv_child.h"

#include "libqv.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace norvel::test {

libqv_run run_libqv(const libqv_setup& setup, const std::function<int()>& body) {
    layer_child child;
    // The log defaults go in first and the setup's own entries after them, in that order.
    child.set("QV_LOG_LEVEL", "info").set("QV_LOG_TARGET", "file");
    for (const auto& [name, value] : setup.environment)
        child.set(name, value);
    // With a layer, the whole config is copied and the named entry point is removed. Without one,
    // nothing is preloaded.
    if (setup.layer) {
        child.config() = *setup.layer;
        child.without(setup.layer_without);
    } else {
        child.no_preload();
    }
    libqv_run run;
    run.child = child.run(body);
    const std::string log_path = child.directory() + "/libqv.log";
    // Checked on its own because read_file gives empty text both for a missing file and for an
    // empty one.
    run.log_file_created = std::filesystem::exists(log_path);
    run.log_text = read_file(log_path);
    run.log = parse_log(run.log_text);
    return run;
}

std::string served_devices() {
    uint64_t count = 0;
    // Two-call pattern: capacity 0 and a null buffer only fetch the count, then the second call
    // fills a vector of that size. Neither status is checked.
    qv_get_root_devices(0, nullptr, &count, nullptr);
    std::vector<qv_device_number> devices(count);
    qv_get_root_devices(count, devices.data(), &count, nullptr);
    // Sorted so the output follows device numbers, whatever order libqv returns them in.
    std::sort(devices.begin(), devices.end());
    std::ostringstream out;
    for (const qv_device_number device : devices) {
        uint64_t type = 0;
        uint64_t size = 0;
        // Reads the capability type of node 0 into an 8-byte value; the status is ignored.
        qv_get_capability_node_info(device, 0, QV_NODE_INFO_CAPABILITY_TYPE, sizeof type, &type,
                                    &size, nullptr);
        qv_node_number node = 0;
        uint64_t nodes = 0;
        // Room for one root node only, so just the first node is printed.
        qv_get_root_capability_nodes(device, 1, &node, &nodes, nullptr);
        out << "device " << device << " type " << type << " node " << node << '\n';
    }
    return out.str();
}

int print_served_devices() {
    std::fputs(served_devices().c_str(), stdout);
    return 0;
}

std::vector<log_entry> parse_log(std::string_view text) {
    std::vector<log_entry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is taken whole, and a trailing newline ends the loop
        // without adding an empty entry.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Skip the time, then read the bracketed logger and level.
        std::string fields[2];
        // Drops everything up to and including the first "] ", so "[time] [libvq] [info] text"
        // becomes "[libvq] [info] text".
        line.remove_prefix(std::min(line.size(), line.find("] ") + 2));
        // Fills logger, then level. Reading stops at the first part that is not a bracketed field,
        // so the fields left over stay empty and the rest of the line becomes the message.
        for (std::string& field : fields) {
            const std::size_t close = line.find("] ");
            if (line.empty() || line.front() != '[' || close == std::string_view::npos)
                break;
            field = std::string(line.substr(1, close - 1));
            line.remove_prefix(close + 2);
        }
        entries.push_back({fields[0], fields[1], std::string(line)});
    }
    return entries;
}

std::vector<std::string> messages(const std::vector<log_entry>& log,
                                  std::vector<std::string_view> levels) {
    std::vector<std::string> selected;
    // Keeps log order and duplicates; an entry is taken when its level equals any one of the given
    // levels.
    for (const log_entry& entry : log) {
        if (std::find(levels.begin(), levels.end(), entry.level) != levels.end())
            selected.push_back(entry.message);
    }
    return selected;
}

}  // namespace norvel::test
