/*
 * Counts and forwards every libqv call that the binding makes in the test program. Each exported
 * function defined below has the same C name as a libqv export, so the dynamic linker resolves the
 * binding's calls to it. Each one records its name in a mutex-guarded map, then forwards to the
 * next definition found with dlsym(RTLD_NEXT). qv_version may instead return a substituted
 * interface version set by answer_interface_version. calls() returns a snapshot of the counts and
 * reset_calls() clears them, so a test resets, acts, then reads.
 */
#include "libqv_interposer.h"

#include "libqv.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace norvel::test::libqv_interposer {
namespace {

// Guards counted, since the binding may call libqv from several threads.
std::mutex calls_lock;
std::map<std::string, int> counted;
// These two atomics are read without the lock on every qv_version call.
std::atomic<bool> version_replaced{false};
std::atomic<std::uint64_t> replaced_version{0};

void count(const char* function) {
    const std::lock_guard lock(calls_lock);
    // operator[] inserts 0 for a name seen for the first time, so the first call records 1.
    ++counted[function];
}

// libqv's own definition, behind this program's.
template <typename Function>
Function next_definition(const char* name) {
    // RTLD_NEXT searches only the objects after this one in lookup order, which skips these
    // wrappers and finds libqv's export.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void answer_interface_version(std::optional<std::uint64_t> version) {
    // The value is stored before the flag, so a reader that sees the flag set also sees the new
    // value. Passing nullopt stores 0 and clears the flag, which restores forwarding.
    replaced_version = version.value_or(0);
    version_replaced = version.has_value();
}

std::map<std::string, int> calls() {
    const std::lock_guard lock(calls_lock);
    // A copy is returned under the lock, so the caller can inspect it while other threads keep
    // counting.
    return counted;
}

void reset_calls() {
    const std::lock_guard lock(calls_lock);
    counted.clear();
}

}  // namespace norvel::test::libqv_interposer

namespace interposer = norvel::test::libqv_interposer;

// The program's own definitions come first in the dynamic linker's search, so the binding's
// calls of libqv land here; they must be exported for that.
#define NORVEL_EXPORTED extern "C" __attribute__((visibility("default")))

// Defines one exported wrapper from a return type, a name, a parenthesised parameter list and the
// matching argument list. returns(*) parameters forms the exact pointer type. The static lookup
// runs once per function on its first call. For void functions, returning a void call expression
// is allowed.
#define NORVEL_PASS_ON(returns, name, parameters, arguments)                                \
    NORVEL_EXPORTED returns name parameters {                                               \
        interposer::count(#name);                                                           \
        static const auto next = interposer::next_definition<returns(*) parameters>(#name); \
        return next arguments;                                                              \
    }

// Written by hand rather than with the macro because it may answer without forwarding; it is
// counted in both cases.
NORVEL_EXPORTED uint64_t qv_version(void) {
    interposer::count("qv_version");
    if (interposer::version_replaced)
        return interposer::replaced_version;
    // Reached only when no version is substituted; the lookup happens on the first such call.
    static const auto next = interposer::next_definition<uint64_t (*)()>("qv_version");
    return next();
}

// Each use below must list the parameters and the arguments in the same order, or the call would
// reach libqv with its arguments misplaced.
NORVEL_PASS_ON(qv_status, qv_get_root_devices,
               (uint64_t capacity, qv_device_number* devices, uint64_t* count,
                qv_error_record** error),
               (capacity, devices, count, error))
NORVEL_PASS_ON(qv_status, qv_get_root_capability_nodes,
               (qv_device_number device, uint64_t capacity, qv_node_number* nodes, uint64_t* count,
                qv_error_record** error),
               (device, capacity, nodes, count, error))
NORVEL_PASS_ON(qv_status, qv_find_capability_nodes,
               (qv_device_number device, qv_capability_type type, uint64_t capacity,
                qv_node_number* nodes, uint64_t* count, qv_error_record** error),
               (device, type, capacity, nodes, count, error))
NORVEL_PASS_ON(qv_status, qv_get_capability_node_info,
               (qv_device_number device, qv_node_number node, uint64_t param, uint64_t size,
                void* value, uint64_t* size_returned, qv_error_record** error),
               (device, node, param, size, value, size_returned, error))
NORVEL_PASS_ON(qv_status, qv_create_call_handle,
               (qv_device_number device, qv_node_number node, qv_call_handle** handle,
                qv_error_record** error),
               (device, node, handle, error))
NORVEL_PASS_ON(void, qv_close_call_handle, (qv_call_handle * handle), (handle))
NORVEL_PASS_ON(qv_status, qv_call_capability,
               (qv_call_handle * handle, uint64_t command_id, void* block, qv_error_record** error),
               (handle, command_id, block, error))
NORVEL_PASS_ON(qv_status, qv_management_call, (uint64_t command, void* argument, uint64_t* result),
               (command, argument, result))
NORVEL_PASS_ON(qv_status, qv_get_device_info,
               (qv_device_number device, uint64_t param, uint64_t size, void* value,
                uint64_t* size_returned, qv_error_record** error),
               (device, param, size, value, size_returned, error))
NORVEL_PASS_ON(qv_status, qv_get_device_children,
               (qv_device_number device, uint64_t capacity, qv_device_number* children,
                uint64_t* count, qv_error_record** error),
               (device, capacity, children, count, error))
NORVEL_PASS_ON(qv_status, qv_get_device_parents,
               (qv_device_number device, uint64_t capacity, qv_device_number* parents,
                uint64_t* count, qv_error_record** error),
               (device, capacity, parents, count, error))
NORVEL_PASS_ON(qv_status, qv_get_capability_info,
               (qv_capability_type type, uint64_t param, uint64_t size, void* value,
                uint64_t* size_returned, qv_error_record** error),
               (type, param, size, value, size_returned, error))
NORVEL_PASS_ON(qv_status, qv_get_capability_node_children,
               (qv_device_number device, qv_node_number node, uint64_t capacity,
                qv_node_number* children, uint64_t* count, qv_error_record** error),
               (device, node, capacity, children, count, error))
NORVEL_PASS_ON(qv_status, qv_get_capability_node_parents,
               (qv_device_number device, qv_node_number node, uint64_t capacity,
                qv_node_number* parents, uint64_t* count, qv_error_record** error),
               (device, node, capacity, parents, count, error))
NORVEL_PASS_ON(qv_status, qv_get_error_info,
               (qv_error_record * record, uint64_t param, uint64_t size, void* value,
                uint64_t* size_returned),
               (record, param, size, value, size_returned))
NORVEL_PASS_ON(qv_status, qv_get_implementation_info,
               (qv_device_number device, qv_node_number node, uint64_t param, uint64_t size,
                void* value, uint64_t* size_returned, qv_error_record** error),
               (device, node, param, size, value, size_returned, error))
NORVEL_PASS_ON(void, qv_free_error, (qv_error_record * record), (record))
