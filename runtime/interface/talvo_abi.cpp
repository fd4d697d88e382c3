// The 38 exported C functions. Each forwards to the library object's method of the same name
// through one of two wrappers, which turn every exception into a status and an error handle
// (status functions) or a log line (void functions), so none crosses the C boundary. Once exit
// has destroyed the library object, status functions return -1 and void functions return.
#include <exception>
#include <new>

#pragma GCC visibility push(default)
#include "interface/talvo_abi.h"
#pragma GCC visibility pop

#include "interface/talvo_singleton.h"
#include "objects/logger.h"

namespace {

using norvel::talvo::library::get_talvo_singleton;
using norvel::talvo::library::log_critical;
using norvel::talvo::library::log_error;
using norvel::talvo::library::talvo_singleton;

// A caller that passed no place for the error object gets none: its handle is freed at once
// rather than left registered with no one to free it.
void hand_out(talvo_singleton& library, talvo_abi_error_s** error,
              talvo_abi_error_s* handle) noexcept {
    // With a place given, the handle, possibly null, is stored and passes to the caller.
    if (error != nullptr) {
        *error = handle;
        return;
    }
    try {
        // free_error may throw, and this noexcept function cannot let that out.
        library.bridge().free_error(handle);
    } catch (...) {
        // A handle registered a moment ago is always found; nothing is left to report to.
    }
}

// A call made once exit has torn the library down (from a later exit handler) fails without
// an error object and logs nothing: the logger may be gone too.
template <auto Method, typename... Arguments>
talvo_abi_status call_status(talvo_abi_error_s** error, Arguments... arguments) noexcept {
    talvo_singleton* library = get_talvo_singleton();
    if (library == nullptr) {
        // The out-pointer is still cleared, so the caller is not left holding a stale value.
        if (error != nullptr)
            *error = nullptr;
        // -1 is also the status of an unknown exception, so by status alone a caller cannot tell
        // teardown from that case.
        return -1;
    }
    // Arguments are forwarded as copies of the C values; 0 means success.
    try {
        (library->*Method)(arguments...);
        return 0;
    } catch (const std::bad_alloc&) {
        // Out of memory yields -2 with a null error handle, without a log line or an error object,
        // both of which may allocate.
        hand_out(*library, error, nullptr);
        return -2;
    } catch (const std::exception& failure) {
        // Logged before conversion, so the message is kept even when the caller passed no place
        // for the error handle.
        log_error(
            "Caught an exception within TALVO that will be converted into an error object: {}",
            failure.what());
        // convert_exception chooses the status; current_exception is valid here because this runs
        // inside the handler.
        const auto [status, handle] = library->convert_exception(std::current_exception());
        hand_out(*library, error, handle);
        return status;
    } catch (...) {
        // An exception not derived from std::exception carries no message, so it gets -1 and a
        // null error handle.
        log_critical("TALVO caught an unknown exception.");
        hand_out(*library, error, nullptr);
        return -1;
    }
}

// Used by the functions with no status: each takes exactly one handle or pointer, and a failure
// can only be logged.
template <auto Method, typename Pointer>
void call_void(Pointer pointer) noexcept {
    talvo_singleton* library = get_talvo_singleton();
    // After teardown the call does nothing, not even a log line.
    if (library == nullptr)
        return;
    try {
        (library->*Method)(pointer);
    } catch (const std::exception& failure) {
        // No error object is made, since a void function has nowhere to return it.
        log_error(
            "Caught an exception within TALVO that will not be converted into an error object: {} ",
            failure.what());
    } catch (...) {
        log_critical("TALVO caught an unknown exception.");
    }
}

}  // namespace

extern "C" {

// A constant that needs no library object, so it answers even after teardown.
long talvo_abi_get_abi_version(void) {
    return 0;
}

// Also constant and independent of the library object.
long talvo_abi_get_library_version(void) {
    return 0;
}

// The leading void* is unnamed and unused in every export. call_status takes the error out-pointer
// first, then the method's arguments in the method's own order.
talvo_abi_status talvo_abi_get_devices(void*, talvo_abi_device_array_s** devices,
                                       talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_devices>(error, devices);
}

// Device, program, kernel, memory and error root properties each return a record that is freed
// through talvo_abi_free_property.
talvo_abi_status talvo_abi_get_device_root_property(void*, talvo_abi_device_s* device,
                                                    talvo_abi_property_s** property,
                                                    talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_device_root_property>(error, device,
                                                                             property);
}

talvo_abi_status talvo_abi_get_builtin_program(void*, talvo_abi_device_s* device,
                                               talvo_abi_program_s** program,
                                               talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_builtin_program>(error, device, program);
}

// supported receives the answer; a status of 0 says only that the check ran without an exception.
talvo_abi_status talvo_abi_check_device_ir_support(void*, talvo_abi_device_s* device,
                                                   const talvo_abi_ir_header_s* header,
                                                   uint64_t ir_type, const void* ir,
                                                   uint64_t ir_size, const char* options,
                                                   uint64_t* supported, talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_check_device_ir_support>(
        error, device, header, ir_type, ir, ir_size, options, supported);
}

talvo_abi_status talvo_abi_load_device_ir(void*, talvo_abi_device_s* device,
                                          const talvo_abi_ir_header_s* header, uint64_t ir_type,
                                          const void* ir, uint64_t ir_size, const char* options,
                                          const char* label, talvo_abi_build_result_s** result,
                                          talvo_abi_error_s** error) {
    // The build result comes back through result, while error reports only the call's own failure.
    return call_status<&talvo_singleton::talvo_abi_load_device_ir>(
        error, device, header, ir_type, ir, ir_size, options, label, result);
}

talvo_abi_status talvo_abi_get_program_root_property(void*, talvo_abi_program_s* program,
                                                     talvo_abi_property_s** property,
                                                     talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_program_root_property>(error, program,
                                                                              property);
}

talvo_abi_status talvo_abi_get_kernel(void*, talvo_abi_program_s* program, const char* name,
                                      talvo_abi_kernel_s** kernel, talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_kernel>(error, program, name, kernel);
}

talvo_abi_status talvo_abi_get_kernel_root_property(void*, talvo_abi_kernel_s* kernel,
                                                    talvo_abi_property_s** property,
                                                    talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_kernel_root_property>(error, kernel,
                                                                             property);
}

talvo_abi_status talvo_abi_get_memory_root_property(void*, talvo_abi_memory_s* memory,
                                                    talvo_abi_property_s** property,
                                                    talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_memory_root_property>(error, memory,
                                                                             property);
}

// label may be null; the method turns it into an empty label.
talvo_abi_status talvo_abi_memory_allocate_typed(void*, const char* label, uint64_t data_type,
                                                 uint64_t count, talvo_abi_memory_s** memory,
                                                 talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_memory_allocate_typed>(error, label, data_type,
                                                                          count, memory);
}

// Failures while filling are rethrown in the call, so the status reflects the fill itself.
talvo_abi_status talvo_abi_fill_memory(void*, talvo_abi_memory_s* memory, const void* value,
                                       uint64_t start, uint64_t count, talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_fill_memory>(error, memory, value, start, count);
}

// Source and destination may be the same handle; each counts as its own use.
talvo_abi_status talvo_abi_copy_memory(void*, talvo_abi_memory_s* source, uint64_t source_start,
                                       talvo_abi_memory_s* destination, uint64_t destination_start,
                                       uint64_t count, talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_copy_memory>(
        error, source, source_start, destination, destination_start, count);
}

// On success *future holds a handle that talvo_abi_wait_future or talvo_abi_abandon_future gives
// up.
talvo_abi_status talvo_abi_async_read_memory(void*, talvo_abi_memory_s* memory, uint64_t start,
                                             uint64_t count, void* dest,
                                             talvo_abi_future_s** future,
                                             talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_async_read_memory>(error, memory, start, count,
                                                                      dest, future);
}

// Mirrors the read: the write's failures come through talvo_abi_wait_future, not through this
// status.
talvo_abi_status talvo_abi_async_write_memory(void*, talvo_abi_memory_s* memory, uint64_t start,
                                              uint64_t count, const void* src,
                                              talvo_abi_future_s** future,
                                              talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_async_write_memory>(error, memory, start, count,
                                                                       src, future);
}

// arguments may be null only when argument_count is zero; launch_range may not be null.
talvo_abi_status talvo_abi_kernel_call(void*, talvo_abi_kernel_s* kernel,
                                       const talvo_abi_kernel_argument_s* arguments,
                                       uint64_t argument_count,
                                       const talvo_abi_launch_range_s* launch_range,
                                       talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_kernel_call>(error, kernel, arguments,
                                                                argument_count, launch_range);
}

// The export takes long* while the method takes std::int64_t*; forwarding compiles only where the
// two name the same type, as on LP64 targets.
talvo_abi_status talvo_abi_wait_future(void*, talvo_abi_future_s* future, long* future_error_code,
                                       talvo_abi_error_s** future_error,
                                       talvo_abi_error_s** error) {
    // Two error out-pointers differ here: future_error carries the operation's failure, error this
    // call's own.
    return call_status<&talvo_singleton::talvo_abi_wait_future>(error, future, future_error_code,
                                                                future_error);
}

// The error being queried is named error_object, since error is the out-pointer of this call.
talvo_abi_status talvo_abi_get_error_root_property(void*, talvo_abi_error_s* error_object,
                                                   talvo_abi_property_s** property,
                                                   talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_error_root_property>(error, error_object,
                                                                            property);
}

// On success *nested_error may be null, meaning there is no nested error.
talvo_abi_status talvo_abi_get_nested_error(void*, talvo_abi_error_s* error_object,
                                            talvo_abi_error_s** nested_error,
                                            talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_nested_error>(error, error_object,
                                                                     nested_error);
}

// *property may be null on success when no child has that name.
talvo_abi_status talvo_abi_get_child_property_by_name(void*, talvo_abi_property_s* parent,
                                                      const char* name,
                                                      talvo_abi_property_s** property,
                                                      talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_child_property_by_name>(error, parent, name,
                                                                               property);
}

// A null parent or properties fails with std::runtime_error, converted like any other exception.
talvo_abi_status talvo_abi_get_all_children_properties(void*, talvo_abi_property_s* parent,
                                                       talvo_abi_property_array_s** properties,
                                                       talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_all_children_properties>(error, parent,
                                                                                properties);
}

// On success *string is freed with talvo_abi_free_property_tree_string.
talvo_abi_status talvo_abi_get_property_tree_string(
    void*, talvo_abi_property_s* property, const talvo_abi_property_tree_string_format_s* format,
    char** string, talvo_abi_error_s** error) {
    return call_status<&talvo_singleton::talvo_abi_get_property_tree_string>(error, property,
                                                                             format, string);
}

// Retain and release calls report nothing: a bad handle only produces a log line.
void talvo_abi_retain_device(void*, talvo_abi_device_s* device) {
    call_void<&talvo_singleton::talvo_abi_retain_device>(device);
}

void talvo_abi_retain_program(void*, talvo_abi_program_s* program) {
    call_void<&talvo_singleton::talvo_abi_retain_program>(program);
}

void talvo_abi_retain_kernel(void*, talvo_abi_kernel_s* kernel) {
    call_void<&talvo_singleton::talvo_abi_retain_kernel>(kernel);
}

void talvo_abi_retain_memory(void*, talvo_abi_memory_s* memory) {
    call_void<&talvo_singleton::talvo_abi_retain_memory>(memory);
}

void talvo_abi_release_device(void*, talvo_abi_device_s* device) {
    call_void<&talvo_singleton::talvo_abi_release_device>(device);
}

void talvo_abi_release_program(void*, talvo_abi_program_s* program) {
    call_void<&talvo_singleton::talvo_abi_release_program>(program);
}

void talvo_abi_release_kernel(void*, talvo_abi_kernel_s* kernel) {
    call_void<&talvo_singleton::talvo_abi_release_kernel>(kernel);
}

// Releasing the last handle submits a free of the object unless a request still uses it.
void talvo_abi_release_memory(void*, talvo_abi_memory_s* memory) {
    call_void<&talvo_singleton::talvo_abi_release_memory>(memory);
}

// Drops the future's handle without waiting for its operation.
void talvo_abi_abandon_future(void*, talvo_abi_future_s* future) {
    call_void<&talvo_singleton::talvo_abi_abandon_future>(future);
}

// The free functions from here on each pass one pointer and, like retain and release, report
// failure only in the log.
void talvo_abi_free_error(void*, talvo_abi_error_s* error) {
    call_void<&talvo_singleton::talvo_abi_free_error>(error);
}

void talvo_abi_free_property(void*, talvo_abi_property_s* property) {
    call_void<&talvo_singleton::talvo_abi_free_property>(property);
}

void talvo_abi_free_device_array(void*, talvo_abi_device_array_s* devices) {
    call_void<&talvo_singleton::talvo_abi_free_device_array>(devices);
}

// Frees the record written by talvo_abi_load_device_ir.
void talvo_abi_free_build_result(void*, talvo_abi_build_result_s* result) {
    call_void<&talvo_singleton::talvo_abi_free_build_result>(result);
}

// Releases the string copied out by talvo_abi_get_property_tree_string.
void talvo_abi_free_property_tree_string(void*, char* string) {
    call_void<&talvo_singleton::talvo_abi_free_property_tree_string>(string);
}

// Releases an array from talvo_abi_get_all_children_properties.
void talvo_abi_free_property_array(void*, talvo_abi_property_array_s* properties) {
    call_void<&talvo_singleton::talvo_abi_free_property_array>(properties);
}

}  // extern "C"
