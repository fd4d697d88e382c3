// One argument of a kernel call, by kind. Cloning copies the argument object, never the memory
// object it refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "objects/kind_list.h"

namespace norvel::talvo::library {

class device_memory;
class library_memory;

class kernel_argument_base {
public:
    virtual ~kernel_argument_base() = default;
    virtual std::shared_ptr<kernel_argument_base> clone() const = 0;
};

// Local memory of count elements of the type; the size is looked up at launch.
class kernel_argument_local_memory : public kernel_argument_base {
public:
    kernel_argument_local_memory(std::uint64_t type, std::uint64_t count)
        : type_(type), count_(count) {}
    std::shared_ptr<kernel_argument_base> clone() const override;

    std::uint64_t get_type() const noexcept { return type_; }
    std::uint64_t get_count() const noexcept { return count_; }

private:
    std::uint64_t type_;
    std::uint64_t count_;
};

// A null memory argument.
class kernel_argument_nullptr : public kernel_argument_base {
public:
    std::shared_ptr<kernel_argument_base> clone() const override;
};

// A by-value argument: one element of the type, in host byte order.
class kernel_argument_pod_value : public kernel_argument_base {
public:
    // An invalid type or a null value throws std::logic_error.
    kernel_argument_pod_value(const void* value, std::uint64_t type);
    std::shared_ptr<kernel_argument_base> clone() const override;

    std::uint64_t get_type() const noexcept { return type_; }
    std::vector<std::byte> get_value() const { return value_; }

private:
    std::uint64_t type_;
    std::vector<std::byte> value_;
};

// The device buffer of a device memory object.
class kernel_argument_typed_device_memory_array : public kernel_argument_base {
public:
    explicit kernel_argument_typed_device_memory_array(std::shared_ptr<device_memory> memory)
        : memory_(std::move(memory)) {}
    std::shared_ptr<kernel_argument_base> clone() const override;

    std::shared_ptr<device_memory> get_memory() const { return memory_; }

private:
    std::shared_ptr<device_memory> memory_;
};

// A library memory object as the application named it; replaced by a device memory argument
// before the launch.
class kernel_argument_typed_library_memory_array : public kernel_argument_base {
public:
    explicit kernel_argument_typed_library_memory_array(std::shared_ptr<library_memory> memory)
        : memory_(std::move(memory)) {}
    std::shared_ptr<kernel_argument_base> clone() const override;

    std::shared_ptr<library_memory> get_memory() const { return memory_; }

private:
    std::shared_ptr<library_memory> memory_;
};

// The five kinds, in the order a launch tells them apart.
using kernel_argument_kinds =
    kind_list<kernel_argument_pod_value, kernel_argument_nullptr, kernel_argument_local_memory,
              kernel_argument_typed_library_memory_array,
              kernel_argument_typed_device_memory_array>;

}  // namespace norvel::talvo::library
