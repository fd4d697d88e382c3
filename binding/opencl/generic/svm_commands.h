// The shared virtual memory commands of OpenCL 2.x, written once: free, copy, fill, map,
// unmap and, from 2.1, migrate. SVM pointers are the application's plain pointers; a command
// keeps them as they are and passes them to OpenCL unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "common/export.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/buffer_commands.h"
#include "opencl/generic/command.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

// Frees the pointers once the commands before it are done. OpenCL calls the free function,
// when one is given, instead of freeing them itself.
template <typename Traits>
class NORVEL_QUARN_API svm_free : public command<Traits> {
    static_assert(Traits::index >= v2_0, "shared virtual memory comes with OpenCL 2.0");

public:
    using free_function = qv::argument_blocks::svm_free_notify;

    explicit svm_free(const std::vector<void*>& pointers);
    svm_free(const std::vector<void*>& pointers, free_function function, void* user_data);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    // OpenCL takes the list as non-const; the command's own copy is what it gets.
    mutable std::vector<void*> pointers_;
    free_function function_;
    void* user_data_;
};

template <typename Traits>
class NORVEL_QUARN_API svm_memcpy : public command<Traits> {
    static_assert(Traits::index >= v2_0, "shared virtual memory comes with OpenCL 2.0");

public:
    // blocking is OpenCL's cl_bool and reaches it as given.
    svm_memcpy(unsigned int blocking, void* destination, const void* source, unsigned long size);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    unsigned int blocking_;
    void* destination_;
    const void* source_;
    unsigned long size_;
};

// Repeats a pattern count times from the SVM pointer. The command copies the pattern, so
// neither it nor its copies read the caller's memory later; update_pattern_pointer copies a
// new pattern of the same size. The byte size, pattern size times count, must fit an unsigned
// long: a product that would wrap is refused with invalid_value when the command is made.
template <typename Traits>
class NORVEL_QUARN_API fill_svm_base : public command<Traits> {
    static_assert(Traits::index >= v2_0, "shared virtual memory comes with OpenCL 2.0");

public:
    fill_svm_base(void* svm_pointer, const void* pattern, unsigned long pattern_size,
                  unsigned long count);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;
    void update_pattern_pointer(const void* pattern);

private:
    void* svm_pointer_;
    std::vector<unsigned char> pattern_;
    unsigned long size_;
};

template <typename Traits>
class NORVEL_QUARN_API svm_map : public command<Traits> {
    static_assert(Traits::index >= v2_0, "shared virtual memory comes with OpenCL 2.0");

public:
    svm_map(bool blocking, map_flags flags, void* svm_pointer, unsigned long size);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    bool blocking_;
    map_flags flags_;
    void* svm_pointer_;
    unsigned long size_;
};

template <typename Traits>
class NORVEL_QUARN_API svm_unmap : public command<Traits> {
    static_assert(Traits::index >= v2_0, "shared virtual memory comes with OpenCL 2.0");

public:
    explicit svm_unmap(void* svm_pointer);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    void* svm_pointer_;
};

// Moves each region (pointer, size in bytes) to the queue's device, or to the host with
// migration_flag::host.
template <typename Traits>
class NORVEL_QUARN_API svm_migrate_mem : public command<Traits> {
    static_assert(Traits::index >= v2_1, "SVM migration comes with OpenCL 2.1");

public:
    // Throws std::logic_error when the two lists differ in length.
    svm_migrate_mem(const std::vector<const void*>& svm_pointers,
                    const std::vector<unsigned long>& sizes, migration_flags flags);
    void call(const qv::call_handle& handle, _qv_cl_command_queue* queue, unsigned int num_events,
              _qv_cl_event* const* wait_list, _qv_cl_event** out_event) const override;

private:
    // OpenCL takes the list as non-const; the command's own copy is what it gets.
    mutable std::vector<const void*> svm_pointers_;
    std::vector<unsigned long> sizes_;
    migration_flags flags_;
};

}  // namespace norvel::quarn::generic
