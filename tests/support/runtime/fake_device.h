// A device without OpenCL: it hands out allocations that count themselves, or fails as told.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/library_device.h"
#include "objects/device_memory_allocation.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

class fake_device : public library_device {
public:
    // Counts itself in the int it is given: the constructor adds one and the destructor takes one
    // away, so the counter always equals the number of these allocations alive.
    class allocation : public device_memory_allocation {
    public:
        allocation(std::shared_ptr<library_device> device, std::uint64_t type, std::uint64_t count,
                   int& live)
            : device_memory_allocation(std::move(device), type, count), live_(live) {
            ++live_;
        }
        ~allocation() override { --live_; }

    private:
        // Refers to the creating device's live_allocations, bound in memory_allocate_typed.
        int& live_;
    };

    std::shared_ptr<property_base> get_property(const property_path&) override {
        return std::make_shared<property_base>();
    }
    std::vector<std::string> get_child_names(const property_path&) override { return {}; }

    void initialize() override {}
    void shutdown() override {}
    bool check_device_ir_support(const std::shared_ptr<ir_header>&, std::uint64_t,
                                 const std::vector<unsigned char>&, const std::string&) override {
        return false;
    }
    build_result load_device_ir(const std::shared_ptr<ir_header>&, std::uint64_t,
                                const std::vector<unsigned char>&, const std::string&,
                                const std::string&) override {
        // Always throws, matching check_device_ir_support, which reports no IR as supported.
        throw std::logic_error("IR is not supported by the device.");
    }
    std::shared_ptr<library_program> get_builtin_program() const override { return nullptr; }

    bool endian_little() const override { return true; }
    std::string friendly_summary() const override { return "fake device"; }
    std::string friendly_short_description() const override { return "fake device"; }

    std::unique_ptr<device_memory_allocation> memory_allocate_typed(std::uint64_t type,
                                                                    std::uint64_t count) override {
        // Throws before any allocation is built, so live_allocations stays unchanged on failure.
        if (fail_allocations)
            throw std::runtime_error("The fake device is out of memory.");
        return std::make_unique<allocation>(shared_from_this(), type, count, live_allocations);
    }
    void memory_free(std::unique_ptr<device_memory_allocation> returned) noexcept override {
        // Counts each non-null allocation handed back; the allocation itself is destroyed when the
        // parameter leaves scope, so one call with one allocation sets this to 1 and lowers
        // live_allocations by one.
        freed_while_held += returned != nullptr ? 1 : 0;
    }

    // Allocations of this device not yet destroyed.
    int live_allocations = 0;
    int freed_while_held = 0;
    // Set by a test to make memory_allocate_typed throw.
    bool fail_allocations = false;
};

}  // namespace norvel::talvo::library
