// What a device hands out for device IR: a program of one OpenCL version, or an empty program
// (a build that failed, a device without builtin kernels). Programs never change once made and
// are always owned through shared pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/unique_identifier.h"
#include "properties/program_tree_owner.h"

namespace norvel::talvo::library {

class library_device;
class library_kernel;

// Its property tree is the program tree (program_tree_owner), answered by each program class.
class library_program : public program_tree_owner,
                        public std::enable_shared_from_this<library_program> {
public:
    ~library_program() override = default;
    library_program(const library_program&) = delete;
    library_program& operator=(const library_program&) = delete;

    // A new kernel object around a new OpenCL kernel on every call.
    virtual std::shared_ptr<library_kernel> get_kernel(const std::string& name) = 0;
    // Neither sorted nor rid of duplicates.
    std::vector<std::string> kernel_names() const override = 0;

    std::shared_ptr<library_device> device() const;
    std::string user_label() const override { return user_label_; }
    std::uint64_t object_id() const noexcept override { return id_.value(); }
    bool is_builtin() const noexcept { return builtin_; }

    // An owning pointer to this program for those who take it out: the device's builtin
    // program lives exactly as long as its device, so that pointer owns the device; any other
    // program owns itself.
    std::shared_ptr<library_program> shared_self();

protected:
    // The device owns its builtin program, so a builtin program holds its device weakly:
    // holding it strongly too would keep every device alive for ever.
    library_program(bool builtin, const std::shared_ptr<library_device>& device,
                    std::string user_label);

private:
    unique_identifier id_;
    std::shared_ptr<library_device> device_;
    std::weak_ptr<library_device> builtin_device_;
    std::string user_label_;
    bool builtin_;
};

// The base of the programs of the six OpenCL versions.
class opencl_program : public library_program {
protected:
    using library_program::library_program;
};

// No OpenCL program behind it: no kernel can be taken out of it.
class empty_program final : public library_program {
public:
    empty_program(bool builtin, const std::shared_ptr<library_device>& device,
                  std::string user_label)
        : library_program(builtin, device, std::move(user_label)) {}

    // ROOT with USER_LABEL, KERNEL_NAMES (none) and OBJECT_ID.
    std::shared_ptr<property_base> get_property(const property_path& path) override;
    std::vector<std::string> get_child_names(const property_path& path) override;

    // Always refused.
    std::shared_ptr<library_kernel> get_kernel(const std::string& name) override;
    std::vector<std::string> kernel_names() const override { return {}; }
};

}  // namespace norvel::talvo::library
