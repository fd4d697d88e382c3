// The two halves of a hand-over of data between two devices, which run on different workers
// with no edge between their graphs. The release, last on the old device, posts the tuple
// (release device, acquire device, sync id) to the acquiring device's dispatcher; the acquire,
// first on the new device, holds back the rest of its sequence until that tuple has arrived.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "commands/device_command.h"

namespace norvel::talvo::library {

class library_device;

namespace device_ir {

// The three fields and the text the two halves share.
class synchronization_command : public device_command {
public:
    std::shared_ptr<library_device> release_device() const { return release_device_; }
    std::shared_ptr<library_device> acquire_device() const { return acquire_device_; }
    std::uint64_t sync_id() const noexcept { return sync_id_; }

protected:
    synchronization_command(std::shared_ptr<physical_ir::physical_operation> parent,
                            std::shared_ptr<library_device> release_device,
                            std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id);

    // "<name>: {release_device=<id>, acquire_device=<id>, sync_id=<id>}"
    std::string describe(const char* name) const;

private:
    std::shared_ptr<library_device> release_device_;
    std::shared_ptr<library_device> acquire_device_;
    std::uint64_t sync_id_;
};

class synchronization_release final : public synchronization_command {
public:
    static std::shared_ptr<synchronization_release> make(
        std::shared_ptr<physical_ir::physical_operation> parent,
        std::shared_ptr<library_device> release_device,
        std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id);

    // Submits, posts the tuple to the acquiring device and completes; a failure to post fails
    // the command instead.
    void run();
    // For a release behind a failed command: posts the tuple all the same, carrying the error,
    // so that the acquiring device does not wait for ever and runs nothing on data that never
    // came; then fails the command with the error.
    void run_failed(const std::exception_ptr& error);

    std::string to_string() const override { return describe("synchronization_release"); }

private:
    using synchronization_command::synchronization_command;
    void post(const std::exception_ptr& failure) const;
};

// Driven by the acquiring device's worker: completed when its tuple is there; failed, with all
// that follows it, when the tuple carries the releasing side's failure.
class synchronization_acquire final : public synchronization_command {
public:
    static std::shared_ptr<synchronization_acquire> make(
        std::shared_ptr<physical_ir::physical_operation> parent,
        std::shared_ptr<library_device> release_device,
        std::shared_ptr<library_device> acquire_device, std::uint64_t sync_id);

    std::string to_string() const override { return describe("synchronization_acquire"); }

private:
    using synchronization_command::synchronization_command;
};

}  // namespace device_ir
}  // namespace norvel::talvo::library
