// The handle registry: the one place where the runtime's objects meet the handles and records
// of the C interface. It hands out counted handles (devices, programs, kernels, memory),
// single-use handles (errors, futures) and property records, maps them back to their objects,
// and keeps the owner of every live property record alive. One mutex covers table operations
// only; an object whose last reference a release drops dies under it, so no destructor may
// call the registry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "interface/c_records.h"
#include "interface/handle_table.h"
#include "objects/kernel_argument_capture.h"

namespace norvel::talvo::library {

class build_result;
class error_object;
class ir_header;
class library_device;
class library_future;
class library_kernel;
class library_memory;
class library_program;
class property_base;
class property_interface;

class abi_bridge {
public:
    using property_and_owner =
        std::pair<std::shared_ptr<property_base>, std::shared_ptr<property_interface>>;

    abi_bridge();
    // Reports what is still registered, then drops it.
    ~abi_bridge();
    abi_bridge(const abi_bridge&) = delete;
    abi_bridge& operator=(const abi_bridge&) = delete;

    // Every call makes a new handle: counted kinds start with a user count of 1.
    talvo_abi_device_s* register_device(const std::shared_ptr<library_device>& device);
    talvo_abi_program_s* register_program(const std::shared_ptr<library_program>& program);
    talvo_abi_kernel_s* register_kernel(const std::shared_ptr<library_kernel>& kernel);
    talvo_abi_memory_s* register_memory(const std::shared_ptr<library_memory>& memory);
    talvo_abi_future_s* register_future(const std::shared_ptr<library_future>& future);
    talvo_abi_error_s* register_error(const std::shared_ptr<error_object>& error);

    // A record over the node, which keeps the owner alive until the record is freed.
    talvo_abi_property_s* register_property(const std::shared_ptr<property_base>& node,
                                            const std::shared_ptr<property_interface>& owner);
    // All or nothing.
    talvo_abi_property_array_s* register_property_array(
        const std::vector<property_and_owner>& properties);
    // New handles for every device, in list order; all or nothing.
    talvo_abi_device_array_s* make_device_array(
        const std::vector<std::shared_ptr<library_device>>& devices);
    talvo_abi_build_result_s* make_build_result(const build_result& result);

    // A copy of the object's shared pointer; "Lookup of internal type map failed." when the
    // handle is not live. No handle block is read.
    std::shared_ptr<library_device> lookup_device(const talvo_abi_device_s* handle) const;
    std::shared_ptr<library_program> lookup_program(const talvo_abi_program_s* handle) const;
    std::shared_ptr<library_kernel> lookup_kernel(const talvo_abi_kernel_s* handle) const;
    std::shared_ptr<library_memory> lookup_memory(const talvo_abi_memory_s* handle) const;
    std::shared_ptr<library_future> lookup_future(const talvo_abi_future_s* handle) const;
    std::shared_ptr<error_object> lookup_error(const talvo_abi_error_s* handle) const;
    std::shared_ptr<property_base> lookup_property(const talvo_abi_property_s* record) const;
    std::shared_ptr<property_interface> lookup_property_owner(
        const std::shared_ptr<property_base>& node) const;

    // User count + 1.
    void retain_device(talvo_abi_device_s* handle);
    void retain_program(talvo_abi_program_s* handle);
    void retain_kernel(talvo_abi_kernel_s* handle);
    void retain_memory(talvo_abi_memory_s* handle);

    // User count - 1; true when it reached 0 and the handle was freed.
    bool release_device(talvo_abi_device_s* handle);
    bool release_program(talvo_abi_program_s* handle);
    bool release_kernel(talvo_abi_kernel_s* handle);
    // The same, but true only when the object then has no handle left and no request uses it:
    // the caller frees its contents.
    bool release_memory(talvo_abi_memory_s* handle);

    // The memory object behind the handle, counted as in use by a request until
    // end_memory_use, so that releasing its last handle meanwhile does not free it under the
    // request.
    std::shared_ptr<library_memory> use_memory(const talvo_abi_memory_s* handle);
    // True when this ended the object's last use and its last handle is gone already: the
    // caller frees its contents.
    bool end_memory_use(const std::shared_ptr<library_memory>& memory) noexcept;

    // NULL does nothing.
    void free_error(talvo_abi_error_s* handle);
    void abandon_future(talvo_abi_future_s* handle);
    // NULL does nothing.
    void free_property(talvo_abi_property_s* record);

    // The application's records, copied into the runtime's objects; memory arguments are
    // looked up through `memory_of`.
    using memory_lookup =
        std::function<std::shared_ptr<library_memory>(const talvo_abi_memory_s* handle)>;
    kernel_argument_capture convert_kernel_arguments(const talvo_abi_kernel_argument_s* arguments,
                                                     std::uint64_t count,
                                                     const memory_lookup& memory_of) const;
    std::shared_ptr<ir_header> convert_ir_header(const talvo_abi_ir_header_s* header) const;

    // Logs every handle and record still registered, then drops the registry's references.
    // The handle blocks stay with the application.
    void report_leaks() noexcept;

private:
    template <typename Object, typename Handle>
    struct counted_tables {
        handle_table<Object, Handle> handles;
        std::unordered_map<const Handle*, std::uint64_t> user_counts{registry_bucket_hint};
    };

    template <typename Object, typename Handle>
    Handle* register_counted(counted_tables<Object, Handle>& tables,
                             const std::shared_ptr<Object>& object, handle_kind kind);
    template <typename Object, typename Handle>
    Handle* register_single(handle_table<Object, Handle>& table,
                            const std::shared_ptr<Object>& object, handle_kind kind);
    template <typename Object, typename Handle, typename Check>
    void retain(counted_tables<Object, Handle>& tables, Handle* handle, Check check);
    template <typename Object, typename Handle, typename Check, typename Last>
    bool release(counted_tables<Object, Handle>& tables, Handle* handle, Check check, Last last);
    template <typename Object, typename Handle>
    std::shared_ptr<Object> lookup(const handle_table<Object, Handle>& table,
                                   const Handle* handle) const;
    template <typename Object, typename Handle>
    void free_single(handle_table<Object, Handle>& table, Handle* handle, handle_kind kind,
                     const char* kind_message);

    // Whether any table holds the block, so its kind may be read. Under the mutex.
    bool is_live_block(const void* block) const;

    mutable std::mutex mutex_;
    counted_tables<library_device, talvo_abi_device_s> devices_;
    counted_tables<library_program, talvo_abi_program_s> programs_;
    counted_tables<library_kernel, talvo_abi_kernel_s> kernels_;
    counted_tables<library_memory, talvo_abi_memory_s> memories_;
    // Per memory object, the number of its uses by requests in flight.
    std::unordered_map<const library_memory*, std::uint64_t> memory_uses_{registry_bucket_hint};
    handle_table<library_future, talvo_abi_future_s> futures_;
    handle_table<error_object, talvo_abi_error_s> errors_;
    handle_table<property_base, talvo_abi_property_s> properties_;
    // Each node's owner, kept while any record of the node lives.
    std::unordered_map<std::shared_ptr<property_base>, std::shared_ptr<property_interface>>
        property_owners_{registry_bucket_hint};
};

}  // namespace norvel::talvo::library
