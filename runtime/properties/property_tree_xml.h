// A node, and with the children switch its whole subtree nested inside it, as XML for
// programs to read.
#pragma once

#include <memory>
#include <string>

#include "properties/property_base.h"

namespace norvel::talvo::library {

// Every node carries all its fields; texts are escaped byte by byte (< > ' " &). The empty
// property is <property/>. A failure anywhere ends the rendering with its exception.
std::string property_tree_xml(const std::shared_ptr<property_base>& node, bool children);

}  // namespace norvel::talvo::library
