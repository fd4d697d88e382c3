// The kernel property tree of each OpenCL version, for the runtime's kernel classes to answer
// with: get_property forwards to kernel_tree_property over the held binding kernel and device,
// and get_child_names to kernel_tree_child_names. Nothing of a tree is stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/kernel_tree_owner.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

// The node at the path, its value read now from the binding kernel (Kernel, one version's
// binding kernel), the binding device of the kernel's program (of the same version) or the
// owner; a new empty property for a path the version does not know. A failing query passes its
// exception on unchanged. Instantiated for every version's binding kernel.
template <typename Kernel>
std::shared_ptr<property_base> kernel_tree_property(kernel_tree_owner& owner, const Kernel& kernel,
                                                    const typename Kernel::device& device,
                                                    const property_path& path);

// The names of the children of the node at the path in the kernel tree of OpenCL version
// index (opencl/versions.h), in the tree's order; empty for any other path. No OpenCL call.
std::vector<std::string> kernel_tree_child_names(int version_index, const property_path& path);

}  // namespace norvel::talvo::library
