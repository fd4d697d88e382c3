/*
 * Keeps the two-way registry between the C ABI's handle blocks and the library objects they stand
 * for, all under one mutex. Each handle is a malloc'd block tagged with its kind. Devices,
 * programs, kernels and memories also carry a user count that retain raises and release lowers;
 * the last release erases the entry and frees the block. Futures and errors are freed directly,
 * and property records keep their owning interface alive in a side table keyed by node. Memories
 * also count uses in progress, so whichever comes last, the final release or the end of the final
 * use, reports that the memory may go.
 */
#include "interface/abi_bridge.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "objects/build_result.h"
#include "objects/logger.h"
#include "properties/property_base.h"

namespace norvel::talvo::library {

namespace {

// Shared texts, thrown from several lookups and removals below.
constexpr const char* lookup_failed = "Lookup of internal type map failed.";
constexpr const char* not_found = "ABI type argument is not found.";
constexpr const char* not_found_on_removal =
    "ABI type argument is not found.  Is this a double-delete or an invalid entry?";
constexpr const char* reverse_missing =
    "Library type was not found in the map.  This should be impossible, so please file a bug.";

// Blocks come from malloc, so no constructor runs and every field is unset until the caller writes
// it; each block registered below is later freed with std::free.
template <typename Block>
Block* allocate_block() {
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// Only the kind is written; the block's other fields stay as malloc left them.
template <typename Handle>
Handle* new_handle(handle_kind kind) {
    auto* handle = allocate_block<Handle>();
    handle->kind = static_cast<std::uint64_t>(kind);
    return handle;
}

// calloc zeroes the slots, so each starts null, and it returns null when count times the slot size
// would overflow. On failure the caller's half-built array block is freed here before throwing, so
// the caller need not free it.
template <typename Array, typename Element>
Element** allocate_slots(Array* array, std::uint64_t count) {
    auto** slots = static_cast<Element**>(std::calloc(count, sizeof(Element*)));
    if (slots == nullptr) {
        std::free(array);
        throw std::bad_alloc();
    }
    return slots;
}

// snprintf truncates to the 160-byte buffer, so an over-long prefix or suffix is cut short rather
// than overrunning it.
void warn_about(const char* before, const void* block, const char* after) noexcept {
    char line[160];
    std::snprintf(line, sizeof line, "%s0x%" PRIxPTR "%s", before,
                  reinterpret_cast<std::uintptr_t>(block), after);
    log_warning(line);
}

template <typename Handle>
void warn_about_counts(const std::unordered_map<const Handle*, std::uint64_t>& counts,
                       const char* kind) noexcept {
    // A zero count is skipped; only handles still held by the user are reported.
    for (const auto& [handle, count] : counts) {
        if (count == 0)
            continue;
        char line[200];
        std::snprintf(line, sizeof line,
                      "User reference count of %s 0x%" PRIxPTR " is %" PRIu64
                      ", but expected a count of 0.",
                      kind, reinterpret_cast<std::uintptr_t>(handle), count);
        log_warning(line);
    }
}

// For kinds whose handle's end is the caller's whole business.
constexpr auto handle_gone = [](const auto&) { return true; };

}  // namespace

abi_bridge::abi_bridge() = default;

// Runs the leak report, which also empties every table.
abi_bridge::~abi_bridge() {
    report_leaks();
}

// Only addresses are compared against all seven tables; the block itself is never read, so a freed
// or foreign pointer is safely refused. Callers call this with mutex_ held.
bool abi_bridge::is_live_block(const void* block) const {
    return devices_.handles.contains(static_cast<const talvo_abi_device_s*>(block)) ||
           programs_.handles.contains(static_cast<const talvo_abi_program_s*>(block)) ||
           kernels_.handles.contains(static_cast<const talvo_abi_kernel_s*>(block)) ||
           memories_.handles.contains(static_cast<const talvo_abi_memory_s*>(block)) ||
           futures_.contains(static_cast<const talvo_abi_future_s*>(block)) ||
           errors_.contains(static_cast<const talvo_abi_error_s*>(block)) ||
           properties_.contains(static_cast<const talvo_abi_property_s*>(block));
}

template <typename Object, typename Handle>
Handle* abi_bridge::register_counted(counted_tables<Object, Handle>& tables,
                                     const std::shared_ptr<Object>& object, handle_kind kind) {
    // The block is allocated before the lock is taken, so malloc never runs while the registry is
    // locked.
    Handle* handle = new_handle<Handle>(kind);
    try {
        std::lock_guard lock(mutex_);
        // A fresh block whose address still has a count would mean the tables and the allocator
        // disagree; it is refused rather than given a second count.
        if (tables.user_counts.contains(handle))
            throw std::runtime_error(
                "ABI type has a non-zero reference count, so it cannot be initialized again.");
        tables.handles.insert(handle, object);
        // If the count cannot be stored, the table entry just made is taken out again, so a handle
        // is never in one table without the other.
        try {
            tables.user_counts.emplace(handle, 1);
        } catch (...) {
            tables.handles.erase(handle);
            throw;
        }
    } catch (...) {
        // Any failure, including the lock, frees the block, so a throw leaves no block behind.
        std::free(handle);
        throw;
    }
    return handle;
}

// Futures and errors get no user count: they are ended once, through abandon_future or free_error,
// never retained or released.
template <typename Object, typename Handle>
Handle* abi_bridge::register_single(handle_table<Object, Handle>& table,
                                    const std::shared_ptr<Object>& object, handle_kind kind) {
    Handle* handle = new_handle<Handle>(kind);
    try {
        std::lock_guard lock(mutex_);
        table.insert(handle, object);
    } catch (...) {
        std::free(handle);
        throw;
    }
    return handle;
}

// Every call makes a new handle with a count of 1; registering the same object twice gives two
// handles, each counted and released separately.
talvo_abi_device_s* abi_bridge::register_device(const std::shared_ptr<library_device>& device) {
    return register_counted(devices_, device, handle_kind::device);
}

talvo_abi_program_s* abi_bridge::register_program(const std::shared_ptr<library_program>& program) {
    return register_counted(programs_, program, handle_kind::program);
}

talvo_abi_kernel_s* abi_bridge::register_kernel(const std::shared_ptr<library_kernel>& kernel) {
    return register_counted(kernels_, kernel, handle_kind::kernel);
}

talvo_abi_memory_s* abi_bridge::register_memory(const std::shared_ptr<library_memory>& memory) {
    return register_counted(memories_, memory, handle_kind::memory);
}

talvo_abi_future_s* abi_bridge::register_future(const std::shared_ptr<library_future>& future) {
    return register_single(futures_, future, handle_kind::future);
}

talvo_abi_error_s* abi_bridge::register_error(const std::shared_ptr<error_object>& error) {
    return register_single(errors_, error, handle_kind::error);
}

talvo_abi_property_s* abi_bridge::register_property(
    const std::shared_ptr<property_base>& node, const std::shared_ptr<property_interface>& owner) {
    // Both must be non-null: the node supplies the record's fields and the owner is kept alive for
    // as long as the node has a record.
    if (node == nullptr || owner == nullptr)
        throw std::runtime_error(
            "Expected properties to be non-NULL. This is an internal error, and you should file a "
            "bug.");
    auto* record = allocate_block<talvo_abi_property_s>();
    try {
        // The record's fields are filled before the lock is taken, so the node's queries run
        // unlocked.
        record->reserved = 0;
        record->distinct_name = node->distinct_name_c_str();
        record->friendly_name = node->friendly_name_c_str();
        record->description = node->description_c_str();
        const bool has_data = node->has_data();
        record->has_data = has_data ? 1 : 0;
        // Without data the record carries data_type -1, zero elements and a null data pointer.
        record->data_type = has_data ? static_cast<std::int64_t>(node->data_type()) : -1;
        record->num_elements = has_data ? node->num_elements() : 0;
        record->data = has_data ? node->data() : nullptr;

        std::lock_guard lock(mutex_);
        properties_.insert(record, node);
        try {
            // Owners are keyed by node, so a node registered again replaces its owner, and several
            // records may share one entry.
            property_owners_.insert_or_assign(node, owner);
        } catch (...) {
            properties_.erase(record);
            throw;
        }
    } catch (...) {
        std::free(record);
        throw;
    }
    return record;
}

talvo_abi_property_array_s* abi_bridge::register_property_array(
    const std::vector<property_and_owner>& properties) {
    auto* array = allocate_block<talvo_abi_property_array_s>();
    array->count = properties.size();
    array->properties = nullptr;
    // An empty list gives a count of 0 and a null slot pointer, with no slot array allocated.
    if (properties.empty())
        return array;
    array->properties =
        allocate_slots<talvo_abi_property_array_s, talvo_abi_property_s>(array, properties.size());
    for (std::size_t i = 0; i < properties.size(); ++i) {
        // If record i fails, only slots 0 to i-1 hold records; for i = 2, records 0 and 1 are
        // freed and slot 2 is never touched.
        try {
            array->properties[i] = register_property(properties[i].first, properties[i].second);
        } catch (...) {
            try {
                for (std::size_t j = 0; j < i; ++j) {
                    free_property(array->properties[j]);
                    array->properties[j] = nullptr;
                }
            } catch (...) {
                // A failure while undoing would leave some records registered and others gone, so
                // the process stops instead of throwing.
                log_critical(
                    "Encountered an exception while recovering from another exception.  The "
                    "library is probably in an undefined state, so halting execution.");
                std::exit(1);
            }
            std::free(array->properties);
            std::free(array);
            throw;
        }
    }
    return array;
}

talvo_abi_device_array_s* abi_bridge::make_device_array(
    const std::vector<std::shared_ptr<library_device>>& devices) {
    auto* array = allocate_block<talvo_abi_device_array_s>();
    array->count = devices.size();
    array->devices = nullptr;
    if (devices.empty())
        return array;
    array->devices =
        allocate_slots<talvo_abi_device_array_s, talvo_abi_device_s>(array, devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        try {
            // Each slot holds a handle whose count is 1, so undoing must go through release_device
            // to drop its count and table entries, not just free the block.
            array->devices[i] = register_device(devices[i]);
        } catch (...) {
            // The records go whatever happens; a failing release takes the first failure's place.
            struct free_records {
                talvo_abi_device_array_s* array;
                ~free_records() {
                    std::free(array->devices);
                    std::free(array);
                }
            } freed{array};
            // With i = 3, handles 0, 1 and 2 are released, then the local guard's destructor frees
            // the slot array and the array block.
            for (std::size_t j = 0; j < i; ++j)
                release_device(array->devices[j]);
            throw;
        }
    }
    return array;
}

talvo_abi_build_result_s* abi_bridge::make_build_result(const build_result& result) {
    auto* record = allocate_block<talvo_abi_build_result_s>();
    // Both pointers start null so the handler can tell whether the program was registered; the
    // build log stays null when the log is empty.
    record->program = nullptr;
    record->build_log = nullptr;
    record->success = result.get_success() ? 1 : 0;
    try {
        record->program = register_program(result.get_program());
        if (!result.get_log().empty())
            record->build_log = copy_to_c_string(result.get_log());
    } catch (...) {
        // Only the log copy can fail after the program was registered; its fresh handle goes.
        if (record->program != nullptr)
            release_program(record->program);
        std::free(record);
        throw;
    }
    return record;
}

template <typename Object, typename Handle>
std::shared_ptr<Object> abi_bridge::lookup(const handle_table<Object, Handle>& table,
                                           const Handle* handle) const {
    // The shared pointer is copied under the lock, so the caller keeps the object alive even if
    // the handle is released straight after.
    std::lock_guard lock(mutex_);
    auto object = table.find(handle);
    // find gives null both for an unknown handle and for one registered with a null object;
    // contains tells them apart, so only the unknown handle throws.
    if (object == nullptr && !table.contains(handle))
        throw std::runtime_error(lookup_failed);
    return object;
}

std::shared_ptr<library_device> abi_bridge::lookup_device(const talvo_abi_device_s* handle) const {
    return lookup(devices_.handles, handle);
}

std::shared_ptr<library_program> abi_bridge::lookup_program(
    const talvo_abi_program_s* handle) const {
    return lookup(programs_.handles, handle);
}

std::shared_ptr<library_kernel> abi_bridge::lookup_kernel(const talvo_abi_kernel_s* handle) const {
    return lookup(kernels_.handles, handle);
}

std::shared_ptr<library_memory> abi_bridge::lookup_memory(const talvo_abi_memory_s* handle) const {
    return lookup(memories_.handles, handle);
}

std::shared_ptr<library_future> abi_bridge::lookup_future(const talvo_abi_future_s* handle) const {
    return lookup(futures_, handle);
}

std::shared_ptr<error_object> abi_bridge::lookup_error(const talvo_abi_error_s* handle) const {
    return lookup(errors_, handle);
}

std::shared_ptr<property_base> abi_bridge::lookup_property(
    const talvo_abi_property_s* record) const {
    return lookup(properties_, record);
}

std::shared_ptr<property_interface> abi_bridge::lookup_property_owner(
    const std::shared_ptr<property_base>& node) const {
    // Owners are keyed by the property node, not by its record, so every record of one node has
    // the same owner.
    std::lock_guard lock(mutex_);
    auto owner = property_owners_.find(node);
    if (owner == property_owners_.end())
        throw std::runtime_error(lookup_failed);
    return owner->second;
}

// The handle's block is read for its kind only once the registry knows it is live, so a stale
// handle is refused without touching freed memory.
template <typename Object, typename Handle, typename Check>
void abi_bridge::retain(counted_tables<Object, Handle>& tables, Handle* handle, Check check) {
    // A null handle goes to check before any lock is taken; if check lets it through, the liveness
    // test below refuses it.
    if (handle == nullptr)
        check(handle);
    std::lock_guard lock(mutex_);
    if (!is_live_block(handle))
        throw std::runtime_error(not_found);
    check(handle);
    auto count = tables.user_counts.find(handle);
    if (count == tables.user_counts.end())
        throw std::runtime_error(not_found);
    // The count stops at the 64-bit maximum; the increment is refused instead of wrapping to 0.
    if (count->second == std::numeric_limits<std::uint64_t>::max())
        throw std::runtime_error(
            "Reference count increment would overflow.  This should be impossible.");
    ++count->second;
}

// One lock scope, every check before any change: a release that fails changes nothing. Once
// the handle is gone, `last` tells, still under the lock, whether the caller lets the object go.
template <typename Object, typename Handle, typename Check, typename Last>
bool abi_bridge::release(counted_tables<Object, Handle>& tables, Handle* handle, Check check,
                         Last last) {
    bool let_go = false;
    if (handle == nullptr)
        check(handle);
    {
        std::lock_guard lock(mutex_);
        if (!is_live_block(handle))
            throw std::runtime_error(not_found);
        check(handle);
        auto count = tables.user_counts.find(handle);
        if (count == tables.user_counts.end())
            throw std::runtime_error(not_found);
        if (count->second == 0)
            throw std::runtime_error("Reference count is zero. This should be impossible.");
        // For example, a handle retained once has a count of 2: the first release brings it to 1
        // and returns false; the second removes the handle and returns what last says.
        if (count->second > 1) {
            --count->second;
            return false;
        }
        // find and contains together tell a missing handle from one registered with a null object,
        // as in lookup.
        auto object = tables.handles.find(handle);
        if (!tables.handles.contains(handle))
            throw std::runtime_error(not_found_on_removal);
        if (!tables.handles.reverse_names(object, handle))
            throw std::runtime_error(reverse_missing);
        // Both entries are erased before last runs, so last sees the tables without this handle;
        // release_memory depends on that to ask whether other handles remain.
        tables.user_counts.erase(count);
        tables.handles.erase(handle);
        let_go = last(object);
        // The registry's last reference may have been the object's: it dies here, locked.
        object.reset();
    }
    // The block is freed after the lock is dropped; its address is already in no table, so no
    // other call can find it in the meantime.
    std::free(handle);
    return let_go;
}

void abi_bridge::retain_device(talvo_abi_device_s* handle) {
    retain(devices_, handle, check_device_handle);
}
void abi_bridge::retain_program(talvo_abi_program_s* handle) {
    retain(programs_, handle, check_program_handle);
}
void abi_bridge::retain_kernel(talvo_abi_kernel_s* handle) {
    retain(kernels_, handle, check_kernel_handle);
}
void abi_bridge::retain_memory(talvo_abi_memory_s* handle) {
    retain(memories_, handle, check_memory_handle);
}

// For devices, programs and kernels, true just means this handle was the last one and is gone.
bool abi_bridge::release_device(talvo_abi_device_s* handle) {
    return release(devices_, handle, check_device_handle, handle_gone);
}
bool abi_bridge::release_program(talvo_abi_program_s* handle) {
    return release(programs_, handle, check_program_handle, handle_gone);
}
bool abi_bridge::release_kernel(talvo_abi_kernel_s* handle) {
    return release(kernels_, handle, check_kernel_handle, handle_gone);
}
bool abi_bridge::release_memory(talvo_abi_memory_s* handle) {
    // True only if no other handle names this memory and no use is in progress; otherwise
    // whichever of these comes last reports the end.
    return release(memories_, handle, check_memory_handle,
                   [this](const std::shared_ptr<library_memory>& memory) {
                       return !memories_.handles.has_handles(memory) &&
                              !memory_uses_.contains(memory.get());
                   });
}

std::shared_ptr<library_memory> abi_bridge::use_memory(const talvo_abi_memory_s* handle) {
    // Unlike lookup, a handle registered with a null object is refused here as well.
    std::lock_guard lock(mutex_);
    auto memory = memories_.handles.find(handle);
    if (memory == nullptr)
        throw std::runtime_error(lookup_failed);
    // Uses are counted by the object's address; the returned pointer keeps the object alive, so
    // that address stays valid until the matching end_memory_use.
    ++memory_uses_[memory.get()];
    return memory;
}

bool abi_bridge::end_memory_use(const std::shared_ptr<library_memory>& memory) noexcept {
    std::lock_guard lock(mutex_);
    const auto uses = memory_uses_.find(memory.get());
    // An unknown memory, or one with uses still left, gives false.
    if (uses == memory_uses_.end() || --uses->second > 0)
        return false;
    memory_uses_.erase(uses);
    // True when the last use ends after every handle was released; that release had returned
    // false, so exactly one of the two calls reports the end.
    return !memories_.handles.has_handles(memory);
}

template <typename Object, typename Handle>
void abi_bridge::free_single(handle_table<Object, Handle>& table, Handle* handle, handle_kind kind,
                             const char* kind_message) {
    {
        std::lock_guard lock(mutex_);
        // Liveness is tested before the kind is read, so a stale handle never has its freed block
        // touched.
        if (!is_live_block(handle))
            throw std::runtime_error(not_found_on_removal);
        // Handles of another kind are refused even when live, so an error handle cannot end a
        // future or the other way round.
        if (handle->kind != static_cast<std::uint64_t>(kind))
            throw std::runtime_error(kind_message);
        auto object = table.find(handle);
        if (!table.contains(handle))
            throw std::runtime_error(not_found_on_removal);
        if (!table.reverse_names(object, handle))
            throw std::runtime_error(reverse_missing);
        table.erase(handle);
        object.reset();
    }
    std::free(handle);
}

void abi_bridge::free_error(talvo_abi_error_s* handle) {
    // A null error is quietly ignored, while abandon_future refuses a null future.
    if (handle == nullptr)
        return;
    free_single(errors_, handle, handle_kind::error,
                "ABI error argument is not actually an error object.");
}

void abi_bridge::abandon_future(talvo_abi_future_s* handle) {
    if (handle == nullptr)
        throw std::runtime_error("ABI future argument is nullptr and this was not expected.");
    free_single(futures_, handle, handle_kind::future,
                "ABI future argument is not actually an future object.");
}

void abi_bridge::free_property(talvo_abi_property_s* record) {
    if (record == nullptr)
        return;
    std::lock_guard lock(mutex_);
    // No liveness or kind test is made: the record's address is looked up directly, and an unknown
    // one throws before anything changes.
    auto node = properties_.find(record);
    if (node == nullptr)
        throw std::runtime_error(
            "Property is not found.  Is this a double-delete or an invalid entry?");
    if (!properties_.reverse_names(node, record))
        throw std::runtime_error(
            "Property was not found in the map.  This should be impossible, so please file a "
            "bug.");
    auto owner = property_owners_.find(node);
    if (owner == property_owners_.end())
        throw std::runtime_error(
            "Property was not found in the property persistence table.  This should be "
            "impossible, so please file a bug.");
    properties_.erase(record);
    // Another live record of the same node still needs the owner.
    if (!properties_.has_handles(node))
        property_owners_.erase(owner);
    // The record is freed while the lock is still held, unlike the handle blocks above.
    std::free(record);
}

void abi_bridge::report_leaks() noexcept {
    // Only a probe: if the lock is held elsewhere, the problem is logged and the tables are still
    // emptied without it.
    if (mutex_.try_lock())
        mutex_.unlock();
    else
        log_critical("ABI bridge internal lock is held during destruction.  Please file a bug.");

    warn_about_counts(devices_.user_counts, "device");
    warn_about_counts(programs_.user_counts, "program");
    warn_about_counts(kernels_.user_counts, "kernel");
    warn_about_counts(memories_.user_counts, "memory");
    properties_.for_each_handle(
        [](const void* record) { warn_about("Property object ", record, " was not destroyed."); });
    futures_.for_each_handle(
        [](const void* handle) { warn_about("Future object ", handle, " was not destroyed."); });
    errors_.for_each_handle(
        [](const void* handle) { warn_about("Error object ", handle, " was not destroyed."); });

    // Only table entries go: blocks still registered are reported above but not freed, and objects
    // held only by these tables are destroyed as the forward sides and the owner table are
    // cleared.
    devices_.handles.clear_reverse();
    programs_.handles.clear_reverse();
    kernels_.handles.clear_reverse();
    memories_.handles.clear_reverse();
    futures_.clear_reverse();
    errors_.clear_reverse();
    properties_.clear_reverse();
    devices_.handles.clear_forward();
    programs_.handles.clear_forward();
    kernels_.handles.clear_forward();
    memories_.handles.clear_forward();
    futures_.clear_forward();
    errors_.clear_forward();
    properties_.clear_forward();
    devices_.user_counts.clear();
    programs_.user_counts.clear();
    kernels_.user_counts.clear();
    memories_.user_counts.clear();
    property_owners_.clear();
}

}  // namespace norvel::talvo::library
