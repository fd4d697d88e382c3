// The runtime's one process-wide object: the device list, the handle registry and the
// scheduler, with one method per C function behind it. Its construction is the runtime's
// start-up (a failure ends the process), its destruction at exit the shutdown.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "interface/abi_bridge.h"
#include "interface/talvo_abi_records.h"

namespace norvel::talvo::library {

class library_device;
class scheduler;

class talvo_singleton {
public:
    talvo_singleton();
    // Reports leaked handles and shuts every device down; never throws.
    ~talvo_singleton();
    talvo_singleton(const talvo_singleton&) = delete;
    talvo_singleton& operator=(const talvo_singleton&) = delete;

    // Fixed once start-up is done: by OpenCL version, the oldest version's devices first.
    const std::vector<std::shared_ptr<library_device>>& devices() const noexcept {
        return devices_;
    }
    abi_bridge& bridge() noexcept { return bridge_; }

    // A status and a registered error handle (NULL for 0, -1 and -2); never throws.
    std::pair<std::int64_t, talvo_abi_error_s*> convert_exception(
        std::exception_ptr error) noexcept;

    // Devices, programs, kernels and IR.
    void talvo_abi_get_devices(talvo_abi_device_array_s** devices);
    void talvo_abi_get_builtin_program(talvo_abi_device_s* device, talvo_abi_program_s** program);
    void talvo_abi_check_device_ir_support(talvo_abi_device_s* device,
                                           const talvo_abi_ir_header_s* header,
                                           std::uint64_t ir_type, const void* ir,
                                           std::uint64_t ir_size, const char* options,
                                           std::uint64_t* supported);
    void talvo_abi_load_device_ir(talvo_abi_device_s* device, const talvo_abi_ir_header_s* header,
                                  std::uint64_t ir_type, const void* ir, std::uint64_t ir_size,
                                  const char* options, const char* label,
                                  talvo_abi_build_result_s** result);
    void talvo_abi_get_kernel(talvo_abi_program_s* program, const char* name,
                              talvo_abi_kernel_s** kernel);

    // Property trees.
    void talvo_abi_get_device_root_property(talvo_abi_device_s* device,
                                            talvo_abi_property_s** property);
    void talvo_abi_get_program_root_property(talvo_abi_program_s* program,
                                             talvo_abi_property_s** property);
    void talvo_abi_get_kernel_root_property(talvo_abi_kernel_s* kernel,
                                            talvo_abi_property_s** property);
    void talvo_abi_get_memory_root_property(talvo_abi_memory_s* memory,
                                            talvo_abi_property_s** property);
    void talvo_abi_get_error_root_property(talvo_abi_error_s* error,
                                           talvo_abi_property_s** property);
    void talvo_abi_get_nested_error(talvo_abi_error_s* error, talvo_abi_error_s** nested_error);
    void talvo_abi_get_child_property_by_name(talvo_abi_property_s* parent, const char* name,
                                              talvo_abi_property_s** property);
    void talvo_abi_get_all_children_properties(talvo_abi_property_s* parent,
                                               talvo_abi_property_array_s** properties);
    void talvo_abi_get_property_tree_string(talvo_abi_property_s* property,
                                            const talvo_abi_property_tree_string_format_s* format,
                                            char** string);

    // Memory and futures.
    void talvo_abi_memory_allocate_typed(const char* label, std::uint64_t data_type,
                                         std::uint64_t count, talvo_abi_memory_s** memory);
    void talvo_abi_fill_memory(talvo_abi_memory_s* memory, const void* value, std::uint64_t start,
                               std::uint64_t count);
    void talvo_abi_copy_memory(talvo_abi_memory_s* source, std::uint64_t source_start,
                               talvo_abi_memory_s* destination, std::uint64_t destination_start,
                               std::uint64_t count);
    void talvo_abi_async_read_memory(talvo_abi_memory_s* memory, std::uint64_t start,
                                     std::uint64_t count, void* dest, talvo_abi_future_s** future);
    void talvo_abi_async_write_memory(talvo_abi_memory_s* memory, std::uint64_t start,
                                      std::uint64_t count, const void* src,
                                      talvo_abi_future_s** future);
    void talvo_abi_wait_future(talvo_abi_future_s* future, std::int64_t* future_error_code,
                               talvo_abi_error_s** future_error);
    void talvo_abi_abandon_future(talvo_abi_future_s* future);
    void talvo_abi_release_memory(talvo_abi_memory_s* memory);

    // Kernel calls.
    void talvo_abi_kernel_call(talvo_abi_kernel_s* kernel,
                               const talvo_abi_kernel_argument_s* arguments,
                               std::uint64_t argument_count,
                               const talvo_abi_launch_range_s* launch_range);

    // Handles and records.
    void talvo_abi_retain_device(talvo_abi_device_s* device);
    void talvo_abi_retain_program(talvo_abi_program_s* program);
    void talvo_abi_retain_kernel(talvo_abi_kernel_s* kernel);
    void talvo_abi_retain_memory(talvo_abi_memory_s* memory);
    void talvo_abi_release_device(talvo_abi_device_s* device);
    void talvo_abi_release_program(talvo_abi_program_s* program);
    void talvo_abi_release_kernel(talvo_abi_kernel_s* kernel);
    void talvo_abi_free_error(talvo_abi_error_s* error);
    void talvo_abi_free_property(talvo_abi_property_s* property);
    void talvo_abi_free_device_array(talvo_abi_device_array_s* devices);
    void talvo_abi_free_build_result(talvo_abi_build_result_s* result);
    void talvo_abi_free_property_tree_string(char* string);
    void talvo_abi_free_property_array(talvo_abi_property_array_s* properties);

private:
    void initialize();

    std::vector<std::shared_ptr<library_device>> devices_;
    abi_bridge bridge_;
    std::shared_ptr<scheduler> scheduler_;
};

// Made by the first call, destroyed at process exit; never returns with an exception (a failed
// start-up ends the process with status 1). Null from the start of that destruction on, so a
// call from a later exit handler neither touches the torn-down object nor makes a new one.
talvo_singleton* get_talvo_singleton();

}  // namespace norvel::talvo::library
