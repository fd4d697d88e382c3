// The runtime's abstract device: what programs, kernels, device memory and operations point at.
// Always owned through shared pointers; each OpenCL version's device class implements it. All
// work for the device goes through the work dispatcher it owns.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_work_dispatcher.h"
#include "objects/build_result.h"
#include "objects/device_memory_allocator.h"
#include "objects/ir_header.h"
#include "objects/unique_identifier.h"
#include "properties/device_tree_owner.h"

namespace norvel::talvo::library {

class library_program;

// Its property tree is the device tree (device_tree_owner): each device class answers it over
// its binding device. It makes the storage of device memory (device_memory_allocator).
class library_device : public device_tree_owner,
                       public device_memory_allocator,
                       public std::enable_shared_from_this<library_device> {
public:
    library_device() = default;
    // The dispatcher must have been shut down before.
    ~library_device() override = default;
    library_device(const library_device&) = delete;
    library_device& operator=(const library_device&) = delete;

    std::uint64_t object_id() const noexcept override { return id_.value(); }

    // Context with its error callback, builtin program, (2.x) default device queue, byte order,
    // then the dispatcher with its worker started. Once, on a device owned by a shared pointer.
    virtual void initialize() = 0;
    // Stops the worker; everything else stays until the device is destroyed.
    virtual void shutdown() = 0;

    // Whether the device takes IR of that type code with that header. A header the device
    // never takes throws std::logic_error instead of answering false.
    virtual bool check_device_ir_support(const std::shared_ptr<ir_header>& header,
                                         std::uint64_t ir_type,
                                         const std::vector<unsigned char>& ir,
                                         const std::string& options) = 0;
    // A program built from the IR; a compile that fails is a result with an empty program and
    // the log, not an error.
    virtual build_result load_device_ir(const std::shared_ptr<ir_header>& header,
                                        std::uint64_t ir_type, const std::vector<unsigned char>& ir,
                                        const std::string& options,
                                        const std::string& user_label) = 0;
    // Empty before initialize. The builtin program keeps its device alive as long as it is held.
    virtual std::shared_ptr<library_program> get_builtin_program() const = 0;

    // The device's byte order, as read once when it was initialised.
    virtual bool endian_little() const = 0;
    // "OpenCL M.N device named: " and the device's name, asked of OpenCL on every call.
    virtual std::string friendly_summary() const = 0;
    virtual std::string friendly_short_description() const = 0;

    device_work_dispatcher& get_dispatcher() const {
        if (dispatcher_ == nullptr)
            throw std::logic_error("Accessing a device dispatcher that is null.");
        return *dispatcher_;
    }
    bool has_dispatcher() const noexcept { return dispatcher_ != nullptr; }
    // Once; a second dispatcher is refused and stays with the caller.
    void set_dispatcher(std::unique_ptr<device_work_dispatcher>&& dispatcher) {
        if (dispatcher_ != nullptr)
            throw std::logic_error(
                "Attempting to set a dispatcher on a library device that already has one set.");
        dispatcher_ = std::move(dispatcher);
    }

    void submit_dag(command_dag&& graph) const { get_dispatcher().submit_dag(std::move(graph)); }
    // Called on the acquiring device by a release command on the releasing device's worker,
    // with the failure of the releasing side, if any.
    void submit_release(const std::shared_ptr<library_device>& release_device,
                        const std::shared_ptr<library_device>& acquire_device,
                        std::uint64_t sync_id, std::exception_ptr failure = nullptr) const {
        get_dispatcher().submit_release(release_device, acquire_device, sync_id,
                                        std::move(failure));
    }

private:
    unique_identifier id_;
    std::unique_ptr<device_work_dispatcher> dispatcher_;
};

}  // namespace norvel::talvo::library
