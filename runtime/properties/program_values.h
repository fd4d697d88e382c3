// The kernel names and the device binary of a binding program, as a program object's tree
// reads them.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace norvel::talvo::library {

// From 1.2 on OpenCL's list of the program's kernel names; before, the function names of all
// kernels made from the program, which are released again. Binding failures pass through.
template <typename Program>
std::vector<std::string> program_kernel_names(Program& program) {
    if constexpr (requires { program.kernel_names(); }) {
        return program.kernel_names();
    } else {
        std::vector<std::string> names;
        for (const auto& kernel : program.create_all_kernels()) {
            names.push_back(kernel.function_name());
        }
        return names;
    }
}

// The bytes of the program's binary; std::runtime_error when the program holds other than
// exactly one. Binding failures pass through.
template <typename Program>
std::vector<unsigned char> single_device_binary(const Program& program) {
    auto binaries = program.binaries();
    if (binaries.size() != 1) {
        throw std::runtime_error(
            "Expected a single device binary, but multiple were found.  Please file a bug "
            "report.");
    }
    return std::move(binaries.front().binary);
}

}  // namespace norvel::talvo::library
