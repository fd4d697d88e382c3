// The device property tree of each OpenCL version, for the runtime's device classes to answer
// with: get_property forwards to device_tree_property over the wrapped binding device, and
// get_child_names to device_tree_child_names. Nothing of a tree is stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/device_tree_owner.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

// The node at the path, its value read now from the binding device (Device, one version's
// binding device) or the owner, inside a rendering from the answers the rendering has already
// had (info_answer_memory.h); a new empty property for a path the version does not know and
// for an image member while the device has no image support. A failing query passes its
// exception on unchanged. Instantiated for every version's binding device.
template <typename Device>
std::shared_ptr<property_base> device_tree_property(device_tree_owner& owner, const Device& device,
                                                    const property_path& path);

// The names of the children of the node at the path in the tree of OpenCL version index
// (opencl/versions.h), in the tree's order; empty for any other path. No OpenCL call.
std::vector<std::string> device_tree_child_names(int version_index, const property_path& path);

// "OpenCL M.N device named: " and the name: both friendly texts of a device of the version.
std::string device_friendly_text(int version_index, const std::string& name);

}  // namespace norvel::talvo::library
