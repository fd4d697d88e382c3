// The programs of the six OpenCL versions, written once over the binding's traits. Each owns
// one binding program (its own reference to the OpenCL program) and makes the kernels of its
// version.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/library_program.h"
#include "devices/opencl_kernel.h"
#include "opencl/generic/version.h"
#include "opencl/opencl_1_0/program.h"
#include "opencl/opencl_1_1/program.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl/opencl_2_0/program.h"
#include "opencl/opencl_2_1/program.h"
#include "opencl/opencl_2_2/program.h"
#include "properties/property_base.h"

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

    // The program property trees come later; until then every path answers the empty property.
    std::shared_ptr<property_base> get_property(const property_path&) override {
        return std::make_shared<property_base>();
    }
    std::vector<std::string> get_child_names(const property_path&) override { return {}; }

    std::shared_ptr<library_kernel> get_kernel(const std::string& name) override {
        auto kernel = program_->create_kernel(name);
        return std::make_shared<opencl_version_kernel<Traits>>(shared_self(), std::move(kernel));
    }

    // OpenCL 1.0 and 1.1 have no query for the names: every kernel is made and asked.
    std::vector<std::string> kernel_names() override {
        if constexpr (Traits::index >= quarn::generic::v1_2) {
            return program_->kernel_names();
        } else {
            std::vector<std::string> names;
            for (const auto& kernel : program_->create_all_kernels())
                names.push_back(kernel.function_name());
            return names;
        }
    }

    // The binary of the program's one device.
    std::vector<unsigned char> device_binary() const {
        auto binaries = program_->binaries();
        if (binaries.size() != 1)
            throw std::runtime_error(
                "Expected a single device binary, but multiple were found.  Please file a bug "
                "report.");
        return std::move(binaries.front().binary);
    }

    const binding_program& program_wrapper() const noexcept { return *program_; }

private:
    std::unique_ptr<binding_program> program_;
};

using opencl_1_0_program = opencl_version_program<quarn::opencl_1_0::traits>;
using opencl_1_1_program = opencl_version_program<quarn::opencl_1_1::traits>;
using opencl_1_2_program = opencl_version_program<quarn::opencl_1_2::traits>;
using opencl_2_0_program = opencl_version_program<quarn::opencl_2_0::traits>;
using opencl_2_1_program = opencl_version_program<quarn::opencl_2_1::traits>;
using opencl_2_2_program = opencl_version_program<quarn::opencl_2_2::traits>;

}  // namespace norvel::talvo::library
