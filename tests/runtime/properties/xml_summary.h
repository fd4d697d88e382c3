// The XML of a property tree as Python's XML parser reads it (xml_tree_summary.py): one line
// per property element; the parser's complaint instead when the document does not parse.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace norvel::talvo::library {

inline std::vector<std::string> parsed_xml_summary(const std::string& xml,
                                                   const std::string& directory) {
    const std::string file = directory + "/tree.xml";
    std::ofstream(file, std::ios::binary) << xml;
    const std::string command =
        std::string("python3 ") + NORVEL_XML_SUMMARY_SCRIPT + " " + file + " 2>&1";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

}  // namespace norvel::talvo::library
