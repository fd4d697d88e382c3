// What `clinfo --raw` prints for the first PoCL device, by query name: the values the device
// tree must show.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace norvel::talvo::library {

// Lines "[POCL/0]    NAME    value": the name, then the value after its run of blanks.
inline std::map<std::string, std::string> clinfo_first_device() {
    std::map<std::string, std::string> answers;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("clinfo --raw 2>/dev/null", "r"),
                                                     pclose);
    const std::string prefix = "[POCL/0]";
    char buffer[8192];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        std::string line(buffer);
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
            line.pop_back();
        }
        const std::size_t name = line.find_first_not_of(' ', prefix.size());
        const std::size_t blank = line.find(' ', name);
        if (name == std::string::npos || blank == std::string::npos) {
            continue;
        }
        answers.emplace(line.substr(name, blank - name),
                        line.substr(line.find_first_not_of(' ', blank)));
    }
    return answers;
}

}  // namespace norvel::talvo::library
