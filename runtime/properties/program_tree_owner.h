// What the program tree reads of the program object itself, besides its binding program. Every
// program class implements it, through the one base of all program classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "properties/property_interface.h"

namespace norvel::talvo::library {

class program_tree_owner : public property_interface {
public:
    virtual std::string user_label() const = 0;
    virtual std::uint64_t object_id() const = 0;
    // The names of the program's kernels in OpenCL's order (program_kernel_names of its binding
    // program); none for a program without an OpenCL program.
    virtual std::vector<std::string> kernel_names() const = 0;

protected:
    program_tree_owner() = default;
    program_tree_owner(const program_tree_owner&) = default;
    program_tree_owner& operator=(const program_tree_owner&) = default;
};

}  // namespace norvel::talvo::library
