/* The runtime's C interface: the only entry of libnorvel-talvo for applications. C99 and C++.
 *
 * Every function but the two version queries takes an unread `reserved` pointer first (pass
 * NULL). A status function returns 0 on success; on failure it returns -1 (no error object),
 * -2 (out of memory, no error object), -3 or -4 (an error object written through `error`, to
 * be freed with talvo_abi_free_error; a NULL `error` pointer is allowed and drops it). Every
 * request has completed, or failed, when its function returns. Handles and records handed out
 * belong to the caller until freed or released with the functions below. */
#ifndef NORVEL_TALVO_ABI_H
#define NORVEL_TALVO_ABI_H

#include <stdint.h>

#include "talvo_abi_records.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef long talvo_abi_status;

/* Both return 0 and never start the library. */
long talvo_abi_get_abi_version(void);
long talvo_abi_get_library_version(void);

/* Devices, programs, kernels and device IR. */
talvo_abi_status talvo_abi_get_devices(void* reserved, talvo_abi_device_array_s** devices,
                                       talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_device_root_property(void* reserved, talvo_abi_device_s* device,
                                                    talvo_abi_property_s** property,
                                                    talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_builtin_program(void* reserved, talvo_abi_device_s* device,
                                               talvo_abi_program_s** program,
                                               talvo_abi_error_s** error);
talvo_abi_status talvo_abi_check_device_ir_support(void* reserved, talvo_abi_device_s* device,
                                                   const talvo_abi_ir_header_s* header,
                                                   uint64_t ir_type, const void* ir,
                                                   uint64_t ir_size, const char* options,
                                                   uint64_t* supported, talvo_abi_error_s** error);
talvo_abi_status talvo_abi_load_device_ir(void* reserved, talvo_abi_device_s* device,
                                          const talvo_abi_ir_header_s* header, uint64_t ir_type,
                                          const void* ir, uint64_t ir_size, const char* options,
                                          const char* label, talvo_abi_build_result_s** result,
                                          talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_program_root_property(void* reserved, talvo_abi_program_s* program,
                                                     talvo_abi_property_s** property,
                                                     talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_kernel(void* reserved, talvo_abi_program_s* program,
                                      const char* name, talvo_abi_kernel_s** kernel,
                                      talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_kernel_root_property(void* reserved, talvo_abi_kernel_s* kernel,
                                                    talvo_abi_property_s** property,
                                                    talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_memory_root_property(void* reserved, talvo_abi_memory_s* memory,
                                                    talvo_abi_property_s** property,
                                                    talvo_abi_error_s** error);

/* Typed memory; positions and counts are in elements of the memory object's data type. */
talvo_abi_status talvo_abi_memory_allocate_typed(void* reserved, const char* label,
                                                 uint64_t data_type, uint64_t count,
                                                 talvo_abi_memory_s** memory,
                                                 talvo_abi_error_s** error);
talvo_abi_status talvo_abi_fill_memory(void* reserved, talvo_abi_memory_s* memory,
                                       const void* value, uint64_t start, uint64_t count,
                                       talvo_abi_error_s** error);
talvo_abi_status talvo_abi_copy_memory(void* reserved, talvo_abi_memory_s* source,
                                       uint64_t source_start, talvo_abi_memory_s* destination,
                                       uint64_t destination_start, uint64_t count,
                                       talvo_abi_error_s** error);
/* A failure while the read or write runs is reported by talvo_abi_wait_future. */
talvo_abi_status talvo_abi_async_read_memory(void* reserved, talvo_abi_memory_s* memory,
                                             uint64_t start, uint64_t count, void* dest,
                                             talvo_abi_future_s** future,
                                             talvo_abi_error_s** error);
talvo_abi_status talvo_abi_async_write_memory(void* reserved, talvo_abi_memory_s* memory,
                                              uint64_t start, uint64_t count, const void* src,
                                              talvo_abi_future_s** future,
                                              talvo_abi_error_s** error);

/* Runs the kernel on its program's device; argument i of the kernel is arguments[i]. */
talvo_abi_status talvo_abi_kernel_call(void* reserved, talvo_abi_kernel_s* kernel,
                                       const talvo_abi_kernel_argument_s* arguments,
                                       uint64_t argument_count,
                                       const talvo_abi_launch_range_s* launch_range,
                                       talvo_abi_error_s** error);

/* Writes the request's status and error object (NULL allowed: then it is dropped) and
 * consumes the future handle; returns 0 whatever the request's outcome. */
talvo_abi_status talvo_abi_wait_future(void* reserved, talvo_abi_future_s* future,
                                       long* future_error_code, talvo_abi_error_s** future_error,
                                       talvo_abi_error_s** error);

/* Error objects and property trees. */
talvo_abi_status talvo_abi_get_error_root_property(void* reserved, talvo_abi_error_s* error_object,
                                                   talvo_abi_property_s** property,
                                                   talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_nested_error(void* reserved, talvo_abi_error_s* error_object,
                                            talvo_abi_error_s** nested_error,
                                            talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_child_property_by_name(void* reserved, talvo_abi_property_s* parent,
                                                      const char* name,
                                                      talvo_abi_property_s** property,
                                                      talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_all_children_properties(void* reserved, talvo_abi_property_s* parent,
                                                       talvo_abi_property_array_s** properties,
                                                       talvo_abi_error_s** error);
talvo_abi_status talvo_abi_get_property_tree_string(
    void* reserved, talvo_abi_property_s* property,
    const talvo_abi_property_tree_string_format_s* format, char** string,
    talvo_abi_error_s** error);

/* Void functions: a failure is logged, never reported. */
void talvo_abi_retain_device(void* reserved, talvo_abi_device_s* device);
void talvo_abi_retain_program(void* reserved, talvo_abi_program_s* program);
void talvo_abi_retain_kernel(void* reserved, talvo_abi_kernel_s* kernel);
void talvo_abi_retain_memory(void* reserved, talvo_abi_memory_s* memory);
void talvo_abi_release_device(void* reserved, talvo_abi_device_s* device);
void talvo_abi_release_program(void* reserved, talvo_abi_program_s* program);
void talvo_abi_release_kernel(void* reserved, talvo_abi_kernel_s* kernel);
/* At a user count of 0 the memory object's storage is released too. */
void talvo_abi_release_memory(void* reserved, talvo_abi_memory_s* memory);
/* Frees the future handle without waiting. */
void talvo_abi_abandon_future(void* reserved, talvo_abi_future_s* future);
/* Each of these accepts NULL. */
void talvo_abi_free_error(void* reserved, talvo_abi_error_s* error);
void talvo_abi_free_property(void* reserved, talvo_abi_property_s* property);
void talvo_abi_free_device_array(void* reserved, talvo_abi_device_array_s* devices);
void talvo_abi_free_build_result(void* reserved, talvo_abi_build_result_s* result);
void talvo_abi_free_property_tree_string(void* reserved, char* string);
void talvo_abi_free_property_array(void* reserved, talvo_abi_property_array_s* properties);

#ifdef __cplusplus
}
#endif

#endif /* NORVEL_TALVO_ABI_H */
