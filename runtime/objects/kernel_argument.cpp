/*
 * Clone implementations for the argument kinds, plus the by-value constructor. Each clone builds a
 * new argument object, while the memory kinds hand the same memory object to the copy.
 */
#include "objects/kernel_argument.h"

#include "objects/element_value.h"

namespace norvel::talvo::library {

std::shared_ptr<kernel_argument_base> kernel_argument_local_memory::clone() const {
    return std::make_shared<kernel_argument_local_memory>(*this);
}

std::shared_ptr<kernel_argument_base> kernel_argument_nullptr::clone() const {
    // The null argument has no state, so a freshly built object is an exact copy.
    return std::make_shared<kernel_argument_nullptr>();
}

// The value bytes are copied at construction and owned by value_.
kernel_argument_pod_value::kernel_argument_pod_value(const void* value, std::uint64_t type)
    : type_(type), value_(copy_element_value(value, type)) {}

std::shared_ptr<kernel_argument_base> kernel_argument_pod_value::clone() const {
    return std::make_shared<kernel_argument_pod_value>(*this);
}

std::shared_ptr<kernel_argument_base> kernel_argument_typed_device_memory_array::clone() const {
    // Copying the shared pointer shares ownership of the same device memory object; the memory
    // itself is not duplicated.
    return std::make_shared<kernel_argument_typed_device_memory_array>(memory_);
}

std::shared_ptr<kernel_argument_base> kernel_argument_typed_library_memory_array::clone() const {
    return std::make_shared<kernel_argument_typed_library_memory_array>(memory_);
}

}  // namespace norvel::talvo::library
