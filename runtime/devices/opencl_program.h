// The programs of every OpenCL version, written once over the binding's traits. Each owns
// one binding program (its own reference to the OpenCL program) and makes the kernels of its
// version.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/library_program.h"
#include "devices/opencl_kernel.h"
#include "properties/program_tree.h"
#include "properties/program_values.h"

namespace norvel::talvo::library {

template <typename Traits>
class opencl_version_program final : public opencl_program {
public:
    using binding_program = typename Traits::program;

    // Keeps a copy of the program (a reference of its own).
    opencl_version_program(bool builtin, const std::shared_ptr<library_device>& device,
                           const binding_program& program, std::string user_label)
        : opencl_program(builtin, device, std::move(user_label)),
          program_(std::make_unique<binding_program>(program)) {}

    // The program tree of the version, its values read now from the binding program.
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return program_tree_property(*this, *program_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return program_tree_child_names(Traits::index, path);
    }

    std::shared_ptr<library_kernel> get_kernel(const std::string& name) override {
        auto kernel = program_->create_kernel(name);
        return std::make_shared<opencl_version_kernel<Traits>>(shared_self(), std::move(kernel));
    }

    // OpenCL 1.0 and 1.1 have no query for the names: every kernel is made and asked.
    std::vector<std::string> kernel_names() const override {
        return program_kernel_names(*program_);
    }

    // The binary of the program's one device.
    std::vector<unsigned char> device_binary() const { return single_device_binary(*program_); }

    const binding_program& program_wrapper() const noexcept { return *program_; }

private:
    std::unique_ptr<binding_program> program_;
};

}  // namespace norvel::talvo::library
