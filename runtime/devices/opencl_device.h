// The device objects of every OpenCL version, written once over the binding's traits. Each
// owns a copy of its binding device and, once initialised, its context; the dispatcher that
// runs its work is owned by library_device. Dispatch tells the versions apart by their classes.
// Only the traits are named here: opencl_device.cpp includes each version's classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/default_device_queue.h"
#include "devices/library_device.h"
#include "objects/kind_list.h"
#include "opencl/version_traits.h"
#include "properties/device_tree.h"

namespace norvel::talvo::library {

class opencl_device : public library_device {
protected:
    opencl_device() = default;
};

template <typename Traits>
class opencl_version_device : public opencl_device {
public:
    using binding_device = typename Traits::device;
    using context_type = typename Traits::context;

    // Keeps a copy of the device; no other OpenCL call, nothing logged. These two and the
    // members that reach the context are defined in opencl_device_lifecycle_impl.h, where the
    // version's classes are complete.
    explicit opencl_version_device(const binding_device& device);
    ~opencl_version_device() override;

    // The device tree of the version, its values read now from the binding device.
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return device_tree_property(*this, *device_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return device_tree_child_names(Traits::index, path);
    }

    void initialize() override;
    void shutdown() override;
    std::shared_ptr<library_program> get_builtin_program() const override;
    std::unique_ptr<device_memory_allocation> memory_allocate_typed(std::uint64_t type,
                                                                    std::uint64_t count) override;

    // Defined in opencl_device_ir_impl.h.
    bool check_device_ir_support(const std::shared_ptr<ir_header>& header, std::uint64_t ir_type,
                                 const std::vector<unsigned char>& ir,
                                 const std::string& options) override;
    build_result load_device_ir(const std::shared_ptr<ir_header>& header, std::uint64_t ir_type,
                                const std::vector<unsigned char>& ir, const std::string& options,
                                const std::string& user_label) override;

    bool endian_little() const override { return little_endian_; }
    std::string friendly_summary() const override {
        return device_friendly_text(Traits::index, device_->name());
    }
    std::string friendly_short_description() const override {
        return device_friendly_text(Traits::index, device_->name());
    }

    void memory_free(std::unique_ptr<device_memory_allocation>) noexcept override {}

    const binding_device& device_wrapper() const noexcept { return *device_; }

private:
    // Released in reverse: builtin program, context, then the binding device.
    std::unique_ptr<binding_device> device_;

protected:
    // Set by initialisation.
    std::unique_ptr<context_type> context_;
    typename default_device_queue_holder<Traits>::type default_device_queue_;
    std::shared_ptr<library_program> builtin_program_;
    bool little_endian_ = false;
};

// Instantiated once, in opencl_device.cpp; each version's own class, opencl_<version>_device,
// is final.
#define NORVEL_TALVO_OPENCL_DEVICE(version)                                                  \
    extern template class opencl_version_device<quarn::opencl_##version::traits>;            \
    class opencl_##version##_device final                                                    \
        : public opencl_version_device<quarn::opencl_##version::traits> {                    \
    public:                                                                                  \
        using opencl_version_device<quarn::opencl_##version::traits>::opencl_version_device; \
    };
NORVEL_QUARN_FOR_EACH_VERSION(NORVEL_TALVO_OPENCL_DEVICE)
#undef NORVEL_TALVO_OPENCL_DEVICE

// The device classes in the order dispatch tells them apart: the versions' own.
#define NORVEL_TALVO_OPENCL_DEVICE_CLASS(version) opencl_##version##_device
using opencl_device_classes =
    kind_list<NORVEL_QUARN_VERSION_LIST(NORVEL_TALVO_OPENCL_DEVICE_CLASS)>;
#undef NORVEL_TALVO_OPENCL_DEVICE_CLASS

}  // namespace norvel::talvo::library
