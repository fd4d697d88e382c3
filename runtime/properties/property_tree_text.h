// A node, and with the children switch its whole subtree, as lines of plain text for people.
#pragma once

#include <memory>
#include <string>

#include "properties/property_base.h"

namespace norvel::talvo::library {

// The switches choose the fields; they are written in the order name, friendly name,
// description, type, value. Every node of the subtree is built afresh by its owner; a failure
// anywhere ends the rendering with its exception.
std::string property_tree_text(const std::shared_ptr<property_base>& node, bool children, bool name,
                               bool friendly_name, bool type, bool description, bool value);

}  // namespace norvel::talvo::library
