/*
 * Keeps the layer's own command-queue bookkeeping behind one mutex: emulated on-device queues
 * owned in emulated_, the default queue for each context and device pair in defaults_, and
 * properties recorded for real queues in set_properties_. An emulated handle is the address of its
 * heap record, so whether a handle is in emulated_ is what tells an emulated queue from a real
 * one. Every public method takes the mutex, and the private lookup is called only with it held.
 * defaults_ only ever names handles present in emulated_, because create and set_default add only
 * such handles and release drops a queue's entries before erasing its record.
 */
#include "queue_registry.h"

namespace norvel::opencl_layer {

// Unlocked, so callers must hold mutex_; gives null for any handle without a record, real queues
// included.
emulated_queue* queue_registry::lookup(cl_command_queue queue) {
    const auto found = emulated_.find(queue);
    return found == emulated_.end() ? nullptr : found->second.get();
}

cl_command_queue queue_registry::create(const emulated_queue& queue) {
    std::lock_guard lock(mutex_);
    const bool as_default = (queue.properties & CL_QUEUE_ON_DEVICE_DEFAULT) != 0;
    if (as_default) {
        // When a default already exists for the pair, that queue is returned with one more
        // reference instead of making a second record; lookup cannot be null here because
        // defaults_ names only live emulated handles.
        const auto existing = defaults_.find({queue.context, queue.device});
        if (existing != defaults_.end()) {
            ++lookup(existing->second)->references;
            return existing->second;
        }
    }
    auto owned = std::make_unique<emulated_queue>(queue);
    // The record starts at one reference, whatever the references field of the caller's copy held.
    owned->references = 1;
    // The handle is the record's address: unique while the queue lives, never a PoCL object.
    const auto handle = reinterpret_cast<cl_command_queue>(owned.get());
    emulated_.emplace(handle, std::move(owned));
    if (as_default)
        defaults_[{queue.context, queue.device}] = handle;
    return handle;
}

std::optional<emulated_queue> queue_registry::find(cl_command_queue queue) {
    std::lock_guard lock(mutex_);
    const emulated_queue* q = lookup(queue);
    // A copy is returned so the caller never holds a pointer into a record that release may free
    // once the lock is gone.
    return q ? std::optional(*q) : std::nullopt;
}

bool queue_registry::retain(cl_command_queue queue) {
    std::lock_guard lock(mutex_);
    emulated_queue* q = lookup(queue);
    if (q == nullptr)
        return false;
    ++q->references;
    return true;
}

bool queue_registry::release(cl_command_queue queue) {
    std::lock_guard lock(mutex_);
    emulated_queue* q = lookup(queue);
    if (q == nullptr)
        return false;
    // At zero, every defaults_ entry naming the queue is removed before the record is freed, so
    // default_of never hands out a dead handle; set_default can make one queue the default of
    // several pairs.
    if (--q->references == 0) {
        std::erase_if(defaults_, [queue](const auto& entry) { return entry.second == queue; });
        emulated_.erase(queue);
    }
    return true;
}

bool queue_registry::set_default(cl_context context, cl_device_id device, cl_command_queue queue) {
    std::lock_guard lock(mutex_);
    if (lookup(queue) == nullptr)
        return false;
    // Replaces any earlier default for the pair without changing either queue's reference count.
    defaults_[{context, device}] = queue;
    return true;
}

cl_command_queue queue_registry::default_of(cl_context context, cl_device_id device) {
    std::lock_guard lock(mutex_);
    const auto found = defaults_.find({context, device});
    return found == defaults_.end() ? nullptr : found->second;
}

std::optional<cl_command_queue_properties> queue_registry::properties_set_on(
    cl_command_queue queue) {
    std::lock_guard lock(mutex_);
    // Emulated queues keep their properties in the record; a real queue only has an entry after
    // set_properties.
    if (const emulated_queue* q = lookup(queue))
        return q->properties;
    const auto found = set_properties_.find(queue);
    return found == set_properties_.end() ? std::nullopt : std::optional(found->second);
}

void queue_registry::set_properties(cl_command_queue queue,
                                    cl_command_queue_properties properties) {
    std::lock_guard lock(mutex_);
    if (emulated_queue* q = lookup(queue))
        q->properties = properties;
    else
        set_properties_[queue] = properties;
}

// Only the real-queue entry is dropped; emulated records leave only through release.
void queue_registry::forget_real(cl_command_queue queue) {
    std::lock_guard lock(mutex_);
    set_properties_.erase(queue);
}

}  // namespace norvel::opencl_layer
