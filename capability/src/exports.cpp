// The eighteen exported functions. None lets a C++ exception reach its C caller.
#include "call_capability.h"
#include "libqv.h"
#include "library_state.h"
#include "logger.h"

using qv::detail::capability_library;
using qv::detail::log_code;
using qv::detail::log_level;
using qv::detail::log_text;

namespace {

// Holds the two trace lines of one exported function; complete carries a "{}" that log_code
// replaces with the returned status.
struct call_trace {
    const char* begin;
    const char* complete;
};

// Stringizes the function name and joins it to the adjacent literals, so
// QV_CALL_TRACE(qv_call_capability) gives "qv_call_capability: call begin" and
// "qv_call_capability: call complete (code={})".
#define QV_CALL_TRACE(function)                                         \
    call_trace {                                                        \
#function ": call begin", #function ": call complete (code={})" \
    }

// Runs the body of an implemented function on the library state, between its two trace lines.
// The state is built by the first such call. A state that cannot be built (the next call tries
// again) or that is already destroyed at process exit gives QV_UNRECOVERABLE_ERROR.
template <class Body>
qv_status traced_call(call_trace trace, Body body) noexcept {
    log_text(log_level::trace, trace.begin);
    // Preset so that any exception, whether from instance() (state not buildable, or already
    // destroyed at exit) or from the body, leaves this value to be logged and returned.
    qv_status status = QV_UNRECOVERABLE_ERROR;
    try {
        // instance() runs before the body, so the first implemented call of the process pays for
        // loading OpenCL and detecting devices.
        status = body(capability_library::instance());
    } catch (...) {
    }
    // The complete line is written on every path, including after a swallowed exception, so each
    // begin line has a matching complete line.
    log_code(log_level::trace, trace.complete, status);
    return status;
}

// The stubs: each logs that it is unimplemented, stores zero through its written
// out-parameters and succeeds, without building the library state.
#define QV_UNIMPLEMENTED(function) log_text(log_level::info, #function ": unimplemented")

// Tolerates a null out-parameter, so a caller may pass nullptr for any output it does not want.
void store_zero(uint64_t* out) noexcept {
    if (out != nullptr)
        *out = 0;
}

// Reports "no error record" to the caller; no stub ever allocates one.
void store_zero(qv_error_record** out) noexcept {
    if (out != nullptr)
        *out = nullptr;
}

}  // namespace

extern "C" {

// Needs no library state: it neither builds the state nor writes trace lines.
uint64_t qv_version(void) {
    return QV_INTERFACE_VERSION;
}

// The state's get_root_devices succeeds without writing when both devices and count are null; a
// caller passing capacity 0 and only count learns the total first.
qv_status qv_get_root_devices(uint64_t capacity, qv_device_number* devices, uint64_t* count,
                              qv_error_record** /*error: neither read nor written*/) {
    return traced_call(QV_CALL_TRACE(qv_get_root_devices), [&](capability_library& state) {
        return state.get_root_devices(capacity, devices, count);
    });
}

qv_status qv_get_root_capability_nodes(qv_device_number device, uint64_t capacity,
                                       qv_node_number* nodes, uint64_t* count,
                                       qv_error_record** error) {
    // An unknown device number gives QV_SUCCESS with a count of 0, not an error.
    return traced_call(QV_CALL_TRACE(qv_get_root_capability_nodes), [&](capability_library& state) {
        return state.get_root_capability_nodes(device, capacity, nodes, count, error);
    });
}

qv_status qv_find_capability_nodes(qv_device_number device, qv_capability_type type,
                                   uint64_t capacity, qv_node_number* nodes, uint64_t* count,
                                   qv_error_record** error) {
    return traced_call(QV_CALL_TRACE(qv_find_capability_nodes), [&](capability_library& state) {
        return state.find_capability_nodes(device, type, capacity, nodes, count, error);
    });
}

// The answer depends on the device alone, because each device has exactly one node.
qv_status qv_get_capability_node_info(qv_device_number device, qv_node_number /*node: ignored*/,
                                      uint64_t param, uint64_t size, void* value,
                                      uint64_t* size_returned, qv_error_record** error) {
    return traced_call(QV_CALL_TRACE(qv_get_capability_node_info), [&](capability_library& state) {
        return state.get_capability_node_info(device, param, size, value, size_returned, error);
    });
}

// On success *handle owns a new handle that only qv_close_call_handle frees; an unknown device or
// a null handle gives QV_UNRECOVERABLE_ERROR.
qv_status qv_create_call_handle(qv_device_number device, qv_node_number /*node: ignored*/,
                                qv_call_handle** handle, qv_error_record** error) {
    return traced_call(QV_CALL_TRACE(qv_create_call_handle), [&](capability_library& state) {
        return state.create_call_handle(device, handle, error);
    });
}

void qv_close_call_handle(qv_call_handle* handle) {
    log_text(log_level::trace, "qv_close_call_handle: call begin");
    // Closing needs nothing from the state but builds it like every implemented function; a
    // state that cannot be built or is already destroyed does not keep the handle from being freed.
    try {
        // Called only for its side effect of building the state; its exception is swallowed so
        // that the free below still happens.
        capability_library::instance();
    } catch (...) {
    }
    // Static, so it runs even when no state object is reachable; deleting a null handle does
    // nothing.
    capability_library::close_call_handle(handle);
    log_text(log_level::trace, "qv_close_call_handle: call complete");
}

qv_status qv_call_capability(qv_call_handle* handle, uint64_t command_id, void* block,
                             qv_error_record** error) {
    // The state is passed on because the capability call needs the loaded entry points, the
    // device's version and, for OpenCL 1.0 devices, the serialising lock.
    return traced_call(QV_CALL_TRACE(qv_call_capability), [&](capability_library& state) {
        return qv::detail::call_capability(state, handle, command_id, block, error);
    });
}

qv_status qv_management_call(uint64_t, void*, uint64_t* result) {
    // Every stub from here on succeeds without building the state, so none of them can return
    // QV_UNRECOVERABLE_ERROR.
    QV_UNIMPLEMENTED(qv_management_call);
    store_zero(result);
    return QV_SUCCESS;
}

qv_status qv_get_device_info(qv_device_number, uint64_t, uint64_t, void*, uint64_t* size_returned,
                             qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_device_info);
    store_zero(size_returned);
    store_zero(error);
    return QV_SUCCESS;
}

qv_status qv_get_device_children(qv_device_number, uint64_t, qv_device_number*, uint64_t* count,
                                 qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_device_children);
    store_zero(count);
    store_zero(error);
    return QV_SUCCESS;
}

qv_status qv_get_device_parents(qv_device_number, uint64_t, qv_device_number*, uint64_t* count,
                                qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_device_parents);
    store_zero(count);
    store_zero(error);
    return QV_SUCCESS;
}

qv_status qv_get_capability_info(qv_capability_type, uint64_t, uint64_t, void*,
                                 uint64_t* size_returned, qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_capability_info);
    store_zero(size_returned);
    store_zero(error);
    return QV_SUCCESS;
}

qv_status qv_get_capability_node_children(qv_device_number, qv_node_number, uint64_t,
                                          qv_node_number*, uint64_t* count,
                                          qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_capability_node_children);
    store_zero(count);
    store_zero(error);
    return QV_SUCCESS;
}

qv_status qv_get_capability_node_parents(qv_device_number, qv_node_number, uint64_t,
                                         qv_node_number*, uint64_t* count,
                                         qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_capability_node_parents);
    store_zero(count);
    store_zero(error);
    return QV_SUCCESS;
}

// No error out-parameter here, so only the size is zeroed.
qv_status qv_get_error_info(qv_error_record*, uint64_t, uint64_t, void*, uint64_t* size_returned) {
    QV_UNIMPLEMENTED(qv_get_error_info);
    store_zero(size_returned);
    return QV_SUCCESS;
}

qv_status qv_get_implementation_info(qv_device_number, qv_node_number, uint64_t, uint64_t, void*,
                                     uint64_t* size_returned, qv_error_record** error) {
    QV_UNIMPLEMENTED(qv_get_implementation_info);
    store_zero(size_returned);
    store_zero(error);
    return QV_SUCCESS;
}

// Only logs; the record passed in is not touched.
void qv_free_error(qv_error_record*) {
    QV_UNIMPLEMENTED(qv_free_error);
}

}  // extern "C"
