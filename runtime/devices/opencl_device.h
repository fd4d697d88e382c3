// The device objects of the six OpenCL versions, written once over the binding's traits. Each
// owns a copy of its binding device and, once initialised, its context; the dispatcher that
// runs its work is owned by library_device. Dispatch tells the versions apart by their classes.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/default_device_queue.h"
#include "devices/library_device.h"
#include "devices/opencl_buffer_allocation.h"
#include "objects/byte_size.h"
#include "objects/kind_list.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/opencl_1_0/context.h"
#include "opencl/opencl_1_0/memory_factories.h"
#include "opencl/opencl_1_1/context.h"
#include "opencl/opencl_1_1/memory_factories.h"
#include "opencl/opencl_1_2/context.h"
#include "opencl/opencl_1_2/memory_factories.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/memory_factories.h"
#include "opencl/opencl_2_1/context.h"
#include "opencl/opencl_2_1/memory_factories.h"
#include "opencl/opencl_2_2/context.h"
#include "opencl/opencl_2_2/memory_factories.h"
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

    // Keeps a copy of the device; no other OpenCL call, nothing logged.
    explicit opencl_version_device(const binding_device& device)
        : device_(std::make_unique<binding_device>(device)) {}

    // The device tree of the version, its values read now from the binding device.
    std::shared_ptr<property_base> get_property(const property_path& path) override {
        return device_tree_property(*this, *device_, path);
    }
    std::vector<std::string> get_child_names(const property_path& path) override {
        return device_tree_child_names(Traits::index, path);
    }

    // Defined in opencl_device_lifecycle_impl.h.
    void initialize() override;
    void shutdown() override;
    std::shared_ptr<library_program> get_builtin_program() const override;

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

    std::unique_ptr<device_memory_allocation> memory_allocate_typed(std::uint64_t type,
                                                                    std::uint64_t count) override {
        const std::uint64_t size = byte_size(type, count);
        if (context_ == nullptr)
            throw std::logic_error(
                "Attempting to allocate device memory on a device that was not initialized.");
        auto buffer = context_->create_buffer(quarn::generic::cl::mem_read_write, size, nullptr);
        return std::make_unique<opencl_buffer_allocation<typename Traits::buffer>>(
            shared_from_this(), type, count, std::move(buffer));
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

// Instantiated once, in opencl_device.cpp.
extern template class opencl_version_device<quarn::opencl_1_0::traits>;
extern template class opencl_version_device<quarn::opencl_1_1::traits>;
extern template class opencl_version_device<quarn::opencl_1_2::traits>;
extern template class opencl_version_device<quarn::opencl_2_0::traits>;
extern template class opencl_version_device<quarn::opencl_2_1::traits>;
extern template class opencl_version_device<quarn::opencl_2_2::traits>;

#define NORVEL_TALVO_OPENCL_DEVICE(version)                                                  \
    class opencl_##version##_device final                                                    \
        : public opencl_version_device<quarn::opencl_##version::traits> {                    \
    public:                                                                                  \
        using opencl_version_device<quarn::opencl_##version::traits>::opencl_version_device; \
    };

NORVEL_TALVO_OPENCL_DEVICE(1_0)
NORVEL_TALVO_OPENCL_DEVICE(1_1)
NORVEL_TALVO_OPENCL_DEVICE(1_2)
NORVEL_TALVO_OPENCL_DEVICE(2_0)
NORVEL_TALVO_OPENCL_DEVICE(2_1)
NORVEL_TALVO_OPENCL_DEVICE(2_2)

#undef NORVEL_TALVO_OPENCL_DEVICE

// The device classes in the order dispatch tells them apart.
using opencl_device_classes = kind_list<opencl_1_0_device, opencl_1_1_device, opencl_1_2_device,
                                        opencl_2_0_device, opencl_2_1_device, opencl_2_2_device>;

}  // namespace norvel::talvo::library
