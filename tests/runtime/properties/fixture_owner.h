// A small object standing in for a device, kernel or program: it knows a set of paths, lists
// children per path and records every path it is asked for.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "properties/property_base.h"
#include "properties/property_interface.h"

namespace norvel::talvo::library {

class fixture_owner : public property_interface {
public:
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        asked.push_back(path);
        if (path == failing_path) {
            throw std::runtime_error("The fixture's query failed.");
        }
        if (!known.contains(path)) {
            return std::make_shared<property_base>();
        }
        const std::string& name = path.back();
        return std::make_shared<property_base>(this, path, name, name + " title", name + " text");
    }

    std::vector<std::string> get_child_names(const property_path& path) override {
        const auto found = children.find(path);
        return found == children.end() ? std::vector<std::string>{} : found->second;
    }

    std::set<property_path> known;
    std::map<property_path, std::vector<std::string>> children;
    property_path failing_path;
    std::vector<property_path> asked;
};

}  // namespace norvel::talvo::library
