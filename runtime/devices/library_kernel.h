// A named kernel function of a program, launched on the program's device. It answers the
// launch-size questions and makes a fresh OpenCL kernel for every launch; arguments are set
// only on those copies. It never changes once made and keeps its program (and so its device)
// alive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/library_program.h"
#include "objects/unique_identifier.h"
#include "properties/kernel_tree_owner.h"

namespace norvel::talvo::library {

class library_device;

using launch_sizes = std::array<std::uint64_t, 3>;

// Where a kernel parameter lives: a pointer to global, constant or local memory, or a value.
enum class parameter_space { global, constant, local, value };

// Its property tree is the kernel tree (kernel_tree_owner), answered by each kernel class.
class library_kernel : public kernel_tree_owner,
                       public std::enable_shared_from_this<library_kernel> {
public:
    ~library_kernel() override = default;
    library_kernel(const library_kernel&) = delete;
    library_kernel& operator=(const library_kernel&) = delete;

    // Every answer asks OpenCL anew.
    // The compile-time work-group size when the kernel has one, whatever the dimension; else
    // the largest work-group size spread over 1, 2 or 3 dimensions (floor of its square or
    // cube root). Another dimension throws std::runtime_error.
    virtual launch_sizes suggested_local_size(std::uint64_t work_dimension) const = 0;
    // Three zeros when the kernel declares none.
    launch_sizes required_work_group_size() const override = 0;
    virtual std::uint64_t max_compute_units() const = 0;
    launch_sizes max_global_size() const override = 0;
    // One entry per parameter; empty when the device cannot tell (before OpenCL 1.2, or a
    // program built without "-cl-kernel-arg-info").
    virtual std::vector<parameter_space> parameter_spaces() const = 0;
    // CL_DEVICE_LOCAL_MEM_SIZE of the kernel's device, in bytes.
    virtual std::uint64_t device_local_memory_size() const = 0;

    std::uint64_t object_id() const noexcept override { return id_.value(); }
    std::shared_ptr<library_program> program() const { return program_; }
    std::shared_ptr<library_device> device() const { return program_->device(); }

protected:
    explicit library_kernel(std::shared_ptr<library_program> program)
        : program_(std::move(program)) {}

private:
    unique_identifier id_;
    std::shared_ptr<library_program> program_;
};

// The base of the kernels of the six OpenCL versions.
class opencl_kernel : public library_kernel {
protected:
    using library_kernel::library_kernel;
};

}  // namespace norvel::talvo::library
