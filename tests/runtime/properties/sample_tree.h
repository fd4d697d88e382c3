// A small object with a tree of prepared nodes, some with values, for the rendering tests: it
// builds each node afresh when asked and counts the child lists it is asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "properties/property.h"
#include "properties/property_base.h"
#include "properties/property_interface.h"

namespace norvel::talvo::library {

// Serves every lookup from two maps filled by the chained builders below. Each get_property call
// builds a new property object, so no two requests share one.
class sample_tree : public property_interface {
public:
    // The order in braces is the friendly name first, then the description.
    struct node_texts {
        std::string friendly_name;
        std::string description;
    };

    // A path missing from nodes_, such as a name added by listed_only, yields the default
    // property_base. Otherwise the node's name is the last path element, and strings are checked
    // before numbers.
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        const auto found = nodes_.find(path);
        if (found == nodes_.end()) {
            return std::make_shared<property_base>();
        }
        const entry& e = found->second;
        const std::string& name = path.back();
        if (e.strings) {
            return std::make_shared<property<std::string>>(this, path, name, e.texts.friendly_name,
                                                           e.texts.description, *e.strings);
        }
        if (e.numbers) {
            // Numbers are handed over as property<unsigned long>; the XML test expects type
            // "uint64_t" for them.
            return std::make_shared<property<unsigned long>>(
                this, path, name, e.texts.friendly_name, e.texts.description, *e.numbers);
        }
        return std::make_shared<property_base>(this, path, name, e.texts.friendly_name,
                                               e.texts.description);
    }

    // Every call is counted, including calls for paths with no children, which get an empty list.
    // Tests read the counter to see whether a rendering walked down the tree.
    std::vector<std::string> get_child_names(const property_path& path) override {
        ++child_name_requests;
        const auto found = children_.find(path);
        return found == children_.end() ? std::vector<std::string>{} : found->second;
    }

    // A node without values; listed under its parent unless it is ROOT.
    sample_tree& plain(const property_path& path, node_texts texts) {
        // Both value pointers are null, so get_property falls through to a plain property_base.
        return add(path, {std::move(texts), nullptr, nullptr});
    }
    sample_tree& strings(const property_path& path, node_texts texts,
                         std::vector<std::string> values) {
        return add(path, {std::move(texts),
                          std::make_shared<std::vector<std::string>>(std::move(values)), nullptr});
    }
    sample_tree& numbers(const property_path& path, node_texts texts,
                         std::vector<unsigned long> values) {
        return add(path, {std::move(texts), nullptr,
                          std::make_shared<std::vector<unsigned long>>(std::move(values))});
    }
    // Listed under the parent, but answered with the empty property.
    sample_tree& listed_only(const property_path& parent, const std::string& name) {
        // Only the name is appended to the parent's list, after any children listed earlier, and
        // no node is added. A lookup of parent plus name therefore misses and returns the empty
        // property.
        children_[parent].push_back(name);
        return *this;
    }

    // Left public so tests can read it and reset it between renderings.
    int child_name_requests = 0;

private:
    // The builders set at most one of the two pointers; a null pointer means the node has no data
    // of that kind.
    struct entry {
        node_texts texts;
        std::shared_ptr<std::vector<std::string>> strings;
        std::shared_ptr<std::vector<unsigned long>> numbers;
    };

    // A repeated path replaces the node but appends its name to the parent's list again, so it is
    // listed twice. Single-element paths are roots and are never listed. For example, {"R", "C"}
    // appends "C" to children_[{"R"}].
    sample_tree& add(const property_path& path, entry e) {
        nodes_[path] = std::move(e);
        if (path.size() > 1) {
            children_[property_path(path.begin(), path.end() - 1)].push_back(path.back());
        }
        return *this;
    }

    // Both maps are keyed by the whole path, so equal names under different parents stay apart.
    std::map<property_path, entry> nodes_;
    // Child order is the order of the add and listed_only calls.
    std::map<property_path, std::vector<std::string>> children_;
};

}  // namespace norvel::talvo::library
