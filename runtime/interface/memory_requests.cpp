// The memory and future requests of the library object: each checks its pointers, looks its
// handles up once (memory objects stay in use until the request ends), builds one logical
// operation and submits it; submission returns when the operation has completed on the devices.
#include <stdexcept>
#include <string>

#include "interface/argument_checks.h"
#include "interface/memory_in_use.h"
#include "interface/stored_error.h"
#include "interface/talvo_singleton.h"
#include "objects/library_future.h"
#include "objects/library_memory.h"
#include "scheduler/logical_kinds.h"
#include "scheduler/scheduler.h"

namespace norvel::talvo::library {

// The data type is checked and the allocation submitted before any handle is registered, so
// *memory is written only for an allocation that reported no error.
void talvo_singleton::talvo_abi_memory_allocate_typed(const char* label, std::uint64_t data_type,
                                                      std::uint64_t count,
                                                      talvo_abi_memory_s** memory) {
    require_argument(
        memory,
        "talvo_abi_memory_allocate_typed: allocation result argument is NULL, but expected a "
        "memory location to return the memory object.");
    // Building a std::string from a null pointer is undefined, so a null label becomes an empty
    // one.
    std::string text = label == nullptr ? std::string() : std::string(label);
    check_data_type(data_type);
    auto object = std::make_shared<library_memory>(data_type, count, std::move(text));
    const auto allocation = logical_ir::allocate_memory::create(object);
    scheduler_->submit(allocation);
    rethrow_stored_error(*allocation);
    // If registration throws, the assignment to *memory never happens.
    try {
        *memory = bridge_.register_memory(object);
    } catch (...) {
        // No handle will ever release the storage, so it goes now.
        try {
            scheduler_->submit(logical_ir::free_memory::create(object));
        } catch (...) {
            // The registration's failure is the one to report.
        }
        // Rethrows the registration's exception, whatever the free did.
        throw;
    }
}

void talvo_singleton::talvo_abi_fill_memory(talvo_abi_memory_s* memory, const void* value,
                                            std::uint64_t start, std::uint64_t count) {
    require_argument(
        value,
        "talvo_abi_fill_memory: value argument is NULL, but expected a memory location that "
        "contains a value to write.");
    memory_in_use in_use(bridge_, *scheduler_);
    // The object returned by use stays referenced in in_use until this method returns, after any
    // stored error has been rethrown.
    const auto operation = logical_ir::fill::create(in_use.use(memory), value, start, count);
    scheduler_->submit(operation);
    rethrow_stored_error(*operation);
}

// Neither handle is tested for null here; both go through use. If the second lookup throws, the
// destructor of in_use still ends the first use. The same handle given as source and destination
// is counted twice and ended twice.
void talvo_singleton::talvo_abi_copy_memory(talvo_abi_memory_s* source, std::uint64_t source_start,
                                            talvo_abi_memory_s* destination,
                                            std::uint64_t destination_start, std::uint64_t count) {
    memory_in_use in_use(bridge_, *scheduler_);
    auto from = in_use.use(source);
    auto to = in_use.use(destination);
    const auto operation = logical_ir::copy_talvo_to_talvo::create(
        std::move(from), std::move(to), source_start, destination_start, count);
    scheduler_->submit(operation);
    rethrow_stored_error(*operation);
}

// Both output pointers are checked before any lookup. Unlike fill and copy, no stored error is
// rethrown: the operation's failure reaches the caller only through talvo_abi_wait_future on the
// returned handle.
void talvo_singleton::talvo_abi_async_read_memory(talvo_abi_memory_s* memory, std::uint64_t start,
                                                  std::uint64_t count, void* dest,
                                                  talvo_abi_future_s** future) {
    require_argument(future,
                     "talvo_abi_async_read_memory: future argument is NULL, but expected a memory "
                     "location to store the returned future object.");
    require_argument(
        dest,
        "talvo_abi_async_read_memory: dest argument is NULL, but expected a memory location "
        "to write memory contents.");
    memory_in_use in_use(bridge_, *scheduler_);
    const auto operation =
        logical_ir::copy_talvo_to_user::create(in_use.use(memory), start, count, dest);
    // The future is taken from the operation before the operation is submitted.
    const auto result = operation->make_future();
    scheduler_->submit(operation);
    *future = bridge_.register_future(result);
}

// Mirrors the read, with src as the bytes written into the memory object; its failures too are
// left for the wait.
void talvo_singleton::talvo_abi_async_write_memory(talvo_abi_memory_s* memory, std::uint64_t start,
                                                   std::uint64_t count, const void* src,
                                                   talvo_abi_future_s** future) {
    require_argument(future,
                     "talvo_abi_async_write_memory: future argument is NULL, but expected a memory "
                     "location to store the returned future object.");
    require_argument(
        src,
        "talvo_abi_async_write_memory: src argument is NULL, but expected a memory location "
        "to read memory contents.");
    memory_in_use in_use(bridge_, *scheduler_);
    const auto operation =
        logical_ir::copy_user_to_talvo::create(in_use.use(memory), start, count, src);
    const auto result = operation->make_future();
    scheduler_->submit(operation);
    *future = bridge_.register_future(result);
}

// future_error_code is required but future_error is optional; with no place for it, the error
// handle made for the operation is freed at once.
void talvo_singleton::talvo_abi_wait_future(talvo_abi_future_s* future,
                                            std::int64_t* future_error_code,
                                            talvo_abi_error_s** future_error) {
    require_argument(
        future_error_code,
        "talvo_abi_wait_future: The argument future_error_code is NULL and a memory location "
        "to return an error code is required.");
    const auto operation = bridge_.lookup_future(future)->get_operation();
    // The scheduler is told of the wait before the caller blocks on the operation's notifier.
    scheduler_->before_wait(operation);
    // The loop and the predicate both recheck completion, so a wake-up before the operation
    // completes goes back to waiting.
    while (!operation->is_complete())
        operation->get_notifier().wait([&operation] { return operation->is_complete(); });

    // The handle goes before an error object is made: a wait that loses a race for the same
    // future then fails with nothing registered for it.
    bridge_.abandon_future(future);
    const auto [status, error] = convert_exception(operation->get_error());
    *future_error_code = status;
    if (future_error != nullptr)
        *future_error = error;
    else
        bridge_.free_error(error);
}

// Looks the handle up, discarding the result, before abandoning it; any exception from either step
// is only logged by call_void.
void talvo_singleton::talvo_abi_abandon_future(talvo_abi_future_s* future) {
    bridge_.lookup_future(future);
    bridge_.abandon_future(future);
}

// The lookup takes a reference to the object before the handle is released, so the object outlives
// its handle until the free below has been built.
void talvo_singleton::talvo_abi_release_memory(talvo_abi_memory_s* memory) {
    auto object = bridge_.lookup_memory(memory);
    // False when the object still has handles or a request still uses it; in the latter case that
    // request's memory_in_use submits the free when it ends.
    if (!bridge_.release_memory(memory))
        return;
    scheduler_->submit(logical_ir::free_memory::create(std::move(object)));
}

}  // namespace norvel::talvo::library
