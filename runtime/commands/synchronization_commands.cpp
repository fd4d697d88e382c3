/*
 * Implements the base that the two hand-over halves share, plus the release's two run paths. The
 * acquire has only its factory here, because its waiting is done by the acquiring device's worker.
 * The release posts through the acquire device on both the success path and the failure path. The
 * acquiring side therefore hears of the hand-over either way, unless the post itself throws.
 */
#include "commands/synchronization_commands.h"

#include <stdexcept>

#include "devices/library_device.h"

namespace norvel::talvo::library::device_ir {

synchronization_command::synchronization_command(
    std::shared_ptr<physical_ir::physical_operation> parent,
    std::shared_ptr<library_device> release_device, std::shared_ptr<library_device> acquire_device,
    std::uint64_t sync_id)
    : device_command(std::move(parent)),
      release_device_(std::move(release_device)),
      acquire_device_(std::move(acquire_device)),
      sync_id_(sync_id) {
    // Both are read on the workers of two devices, where a null would only crash.
    if (release_device_ == nullptr || acquire_device_ == nullptr)
        throw std::logic_error(
            "Attempting to make a synchronization command without both of its devices.");
}

// For example "synchronization_release: {release_device=3, acquire_device=5, sync_id=12}". Each
// device is shown by its object id, so the two halves of one hand-over print the same fields.
std::string synchronization_command::describe(const char* name) const {
    return std::string(name) + ": {release_device=" + std::to_string(release_device_->object_id()) +
           ", acquire_device=" + std::to_string(acquire_device_->object_id()) +
           ", sync_id=" + std::to_string(sync_id_) + "}";
}

std::shared_ptr<synchronization_release> synchronization_release::make(
    std::shared_ptr<physical_ir::physical_operation> parent,
    std::shared_ptr<library_device> release_device, std::shared_ptr<library_device> acquire_device,
    std::uint64_t sync_id) {
    // The inherited constructor is not public, so make uses new; std::make_shared could not reach
    // it.
    return std::shared_ptr<synchronization_release>(new synchronization_release(
        std::move(parent), std::move(release_device), std::move(acquire_device), sync_id));
}

void synchronization_release::post(const std::exception_ptr& failure) const {
    // Posted to the acquiring device with both devices and the id, so it can match this post to
    // its acquire; a null failure marks success.
    acquire_device()->submit_release(release_device(), acquire_device(), sync_id(), failure);
}

void synchronization_release::run() {
    try {
        // Submitted before posting, so a throwing post leaves a submitted command carrying an
        // error rather than an unsubmitted one.
        set_submitted();
        post(nullptr);
        set_complete();
    } catch (...) {
        set_error(std::current_exception());
    }
}

void synchronization_release::run_failed(const std::exception_ptr& error) {
    // Outside the try, so the failure path marks the command submitted even when the post then
    // throws.
    set_submitted();
    try {
        post(error);
    } catch (...) {
        // A refused post leaves the earlier error the one reported.
    }
    // The command fails with the earlier error whether or not the post went through.
    set_error(error);
}

std::shared_ptr<synchronization_acquire> synchronization_acquire::make(
    std::shared_ptr<physical_ir::physical_operation> parent,
    std::shared_ptr<library_device> release_device, std::shared_ptr<library_device> acquire_device,
    std::uint64_t sync_id) {
    return std::shared_ptr<synchronization_acquire>(new synchronization_acquire(
        std::move(parent), std::move(release_device), std::move(acquire_device), sync_id));
}

}  // namespace norvel::talvo::library::device_ir
