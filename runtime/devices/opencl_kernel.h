// The kernels of every OpenCL version, written once over the binding's traits. Each holds
// the OpenCL kernel its program made for the name (only ever queried) and a copy of the
// binding device of the program's device, for which every work-group query is made.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/errors.h"
#include "devices/library_kernel.h"
#include "devices/opencl_device.h"
#include "devices/work_group_roots.h"
#include "properties/kernel_global_size.h"
#include "properties/kernel_tree.h"

namespace norvel::talvo::library {

template <typename Traits>
class opencl_version_kernel final : public opencl_kernel {
public:
    using binding_kernel = typename Traits::kernel;
    using binding_device = typename Traits::device;

    // Programs make kernels only for their own version; a program of another device class is
    // refused rather than read as the wrong class.
    opencl_version_kernel(std::shared_ptr<library_program> program, binding_kernel&& kernel)
        : opencl_kernel(std::move(program)),
          kernel_(std::move(kernel)),
          device_(device_of(*library_kernel::program())) {}

    // The kernel tree of the version, its values read now from the binding kernel and device.
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return kernel_tree_property(*this, kernel_, device_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return kernel_tree_child_names(Traits::index, path);
    }

    launch_sizes suggested_local_size(std::uint64_t work_dimension) const override {
        const launch_sizes compiled = required_work_group_size();
        if (compiled[0] != 0 || compiled[1] != 0 || compiled[2] != 0)
            return compiled;
        const std::uint64_t largest = kernel_.max_work_group_size(device_);
        switch (work_dimension) {
        case 1:
            return {largest, 1, 1};
        case 2: {
            const std::uint64_t side = integer_square_root(largest);
            return {side, side, 1};
        }
        case 3: {
            const std::uint64_t side = integer_cube_root(largest);
            return {side, side, side};
        }
        default:
            throw std::runtime_error("Maximum work dimension is 3, but work-dimension of " +
                                     std::to_string(work_dimension) + " was provided.");
        }
    }

    launch_sizes required_work_group_size() const override {
        return as_launch_sizes(kernel_.compile_work_group_size(device_));
    }

    std::uint64_t max_compute_units() const override { return device_.max_compute_units(); }

    // OpenCL answers the kernel's own maximum only for a custom device or a builtin kernel.
    launch_sizes max_global_size() const override {
        return kernel_max_global_size(kernel_, device_, program()->is_builtin());
    }

    std::vector<parameter_space> parameter_spaces() const override {
        if constexpr (Traits::index < quarn::generic::v1_2) {
            return {};
        } else {
            std::vector<parameter_space> spaces;
            const std::uint32_t count = kernel_.num_args();
            spaces.reserve(count);
            try {
                for (std::uint32_t index = 0; index < count; ++index)
                    spaces.push_back(space_of(kernel_.argument_address_qualifier(index)));
            } catch (const quarn::common::kernel_arg_info_not_available&) {
                return {};
            }
            return spaces;
        }
    }

    std::uint64_t device_local_memory_size() const override { return device_.local_mem_size(); }

    // A new OpenCL kernel of the same name in the same program, with no argument set: one per
    // launch, owned by the caller.
    binding_kernel clone_kernel() const { return kernel_.clone(); }

    const binding_kernel& kernel_wrapper() const noexcept { return kernel_; }
    const binding_device& device_wrapper() const noexcept { return device_; }

private:
    static const binding_device& device_of(const library_program& program) {
        const auto* device =
            dynamic_cast<const opencl_version_device<Traits>*>(program.device().get());
        if (device == nullptr)
            throw std::logic_error(
                "A kernel's program belongs to a device of another OpenCL version.");
        return device->device_wrapper();
    }

    // An answer of CL_KERNEL_ARG_ADDRESS_QUALIFIER.
    static parameter_space space_of(std::uint32_t qualifier) {
        switch (qualifier) {
        case 0x119B:  // CL_KERNEL_ARG_ADDRESS_GLOBAL
            return parameter_space::global;
        case 0x119C:  // CL_KERNEL_ARG_ADDRESS_LOCAL
            return parameter_space::local;
        case 0x119D:  // CL_KERNEL_ARG_ADDRESS_CONSTANT
            return parameter_space::constant;
        case 0x119E:  // CL_KERNEL_ARG_ADDRESS_PRIVATE
            return parameter_space::value;
        default:
            throw std::runtime_error("Unknown kernel argument address qualifier " +
                                     std::to_string(qualifier) + ".");
        }
    }

    template <typename Sizes>
    static launch_sizes as_launch_sizes(const Sizes& sizes) {
        return {sizes[0], sizes[1], sizes[2]};
    }

    binding_kernel kernel_;
    binding_device device_;
};

}  // namespace norvel::talvo::library
