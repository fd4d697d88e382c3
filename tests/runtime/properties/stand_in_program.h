// Small program and kernel objects for the program and kernel tree tests: they hold binding
// programs and kernels of a version and answer their trees as the runtime's program and kernel
// classes will, with identifiers of their own.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "opencl/opencl_1_0/context.h"
#include "opencl/opencl_1_0/device_discovery.h"
#include "opencl/opencl_1_0/kernel.h"
#include "opencl/opencl_1_0/program.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_1/device_discovery.h"
#include "opencl/opencl_1_1/kernel.h"
#include "opencl/opencl_1_1/program.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/device_discovery.h"
#include "opencl/opencl_1_2/kernel.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/device_discovery.h"
#include "opencl/opencl_2_0/kernel.h"
#include "opencl/opencl_2_0/program.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/device_discovery.h"
#include "opencl/opencl_2_1/kernel.h"
#include "opencl/opencl_2_1/program.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl/opencl_2_2/device_discovery.h"
#include "opencl/opencl_2_2/kernel.h"
#include "opencl/opencl_2_2/program.h"
#include "properties/kernel_global_size.h"
#include "properties/kernel_tree.h"
#include "properties/program_tree.h"
#include "properties/program_values.h"

namespace norvel::talvo::library {

inline std::uint64_t next_stand_in_id() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Index picks which version's child names the tree reports. The kernel and its device are held by
// value.
template <typename Kernel, int Index>
class stand_in_kernel final : public kernel_tree_owner {
public:
    using device = typename Kernel::device;

    // of_builtin_program is only stored and later passed to kernel_max_global_size.
    stand_in_kernel(Kernel kernel, device on, bool of_builtin_program)
        : kernel_(std::move(kernel)), device_(std::move(on)), builtin_(of_builtin_program) {}

    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return kernel_tree_property(*this, kernel_, device_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        // The child names depend only on the version index and the path, not on this kernel.
        return kernel_tree_child_names(Index, path);
    }
    std::uint64_t object_id() const override { return id_; }
    // Reads the compile-time work-group size of this kernel on the stored device; tree_test_source
    // gives fixed and hinted reqd_work_group_size(8, 4, 1).
    std::array<std::uint64_t, 3> required_work_group_size() const override {
        return kernel_.compile_work_group_size(device_);
    }
    std::array<std::uint64_t, 3> max_global_size() const override {
        // Depends on whether the kernel came from a built-in program, as given to the constructor.
        return kernel_max_global_size(kernel_, device_, builtin_);
    }

private:
    Kernel kernel_;
    device device_;
    bool builtin_;
    std::uint64_t id_ = next_stand_in_id();
};

// The unique_ptr member makes this class move-only; a copy would fail to compile.
template <typename Program, int Index>
class stand_in_program final : public program_tree_owner {
public:
    stand_in_program(Program program, std::string label)
        : program_(std::make_unique<Program>(std::move(program))), label_(std::move(label)) {}

    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return program_tree_property(*this, *program_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return program_tree_child_names(Index, path);
    }
    // The label is returned exactly as given to the constructor.
    std::string user_label() const override { return label_; }
    std::uint64_t object_id() const override { return id_; }
    // The names are asked of the program on every call rather than stored.
    std::vector<std::string> kernel_names() const override {
        return program_kernel_names(*program_);
    }

private:
    std::unique_ptr<Program> program_;
    std::string label_;
    std::uint64_t id_ = next_stand_in_id();
};

// Stands for a program with no binding object at all. Its tree comes from the empty-program
// functions, its child names ignore the version, and it has no kernels.
class stand_in_empty_program final : public program_tree_owner {
public:
    explicit stand_in_empty_program(std::string label) : label_(std::move(label)) {}

    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return empty_program_tree_property(*this, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return empty_program_tree_child_names(path);
    }
    std::string user_label() const override { return label_; }
    std::uint64_t object_id() const override { return id_; }
    std::vector<std::string> kernel_names() const override { return {}; }

private:
    std::string label_;
    std::uint64_t id_ = next_stand_in_id();
};

// One OpenCL version as the tests present it: its index, the layer's version text, its binding
// classes and the stand-ins over them.
#define NORVEL_PROGRAM_TEST_VERSION(Namespace, Index, Text)                                  \
    struct Namespace##_objects {                                                             \
        static constexpr int index = Index;                                                  \
        static constexpr const char* presented = Text;                                       \
        using device = quarn::Namespace::device;                                             \
        using context = quarn::Namespace::context;                                           \
        using program = quarn::Namespace::program;                                           \
        using kernel = quarn::Namespace::kernel;                                             \
        using program_owner = stand_in_program<program, Index>;                              \
        using kernel_owner = stand_in_kernel<kernel, Index>;                                 \
        static std::vector<device> devices() { return quarn::Namespace::get_all_devices(); } \
        static context create_context(const std::vector<device>& on) {                       \
            return quarn::Namespace::create_context({}, on, nullptr, nullptr);               \
        }                                                                                    \
    };

NORVEL_PROGRAM_TEST_VERSION(opencl_1_0, 0, "1.0")
NORVEL_PROGRAM_TEST_VERSION(opencl_1_1, 1, "1.1")
NORVEL_PROGRAM_TEST_VERSION(opencl_1_2, 2, "1.2")
NORVEL_PROGRAM_TEST_VERSION(opencl_2_0, 3, "2.0")
NORVEL_PROGRAM_TEST_VERSION(opencl_2_1, 4, "2.1")
NORVEL_PROGRAM_TEST_VERSION(opencl_2_2, 5, "2.2")

#undef NORVEL_PROGRAM_TEST_VERSION

}  // namespace norvel::talvo::library
