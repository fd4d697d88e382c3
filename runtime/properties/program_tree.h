// The program property tree of every program class, for the runtime's program classes to
// answer with: a class holding an OpenCL program forwards get_property to program_tree_property
// over its binding program and get_child_names to program_tree_child_names; a program without
// one (an empty program) forwards to the two empty_program_ functions. Nothing of a tree is
// stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/program_tree_owner.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

// The node at the path, its value read now from the binding program (Program, one version's
// binding program; its binary by single_device_binary) or the owner; a new empty property for
// a path the version does not know. A failing query passes its exception on unchanged.
// Instantiated for every version's binding program.
template <typename Program>
std::shared_ptr<property_base> program_tree_property(program_tree_owner& owner,
                                                     const Program& program,
                                                     const property_path& path);

// The names of the children of the node at the path in the program tree of OpenCL version
// index (opencl/versions.h), in the tree's order; empty for any other path. No OpenCL call.
std::vector<std::string> program_tree_child_names(int version_index, const property_path& path);

// The same two for a program without an OpenCL program: ROOT, USER_LABEL, KERNEL_NAMES and
// OBJECT_ID.
std::shared_ptr<property_base> empty_program_tree_property(program_tree_owner& owner,
                                                           const property_path& path);
std::vector<std::string> empty_program_tree_child_names(const property_path& path);

}  // namespace norvel::talvo::library
