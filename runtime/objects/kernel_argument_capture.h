// The arguments of one kernel call in argument-index order, from the C call to the launch.
// Copies are deep (every argument cloned), so the request, the scheduler's rewrite and the
// launch never share argument objects; they do share the memory objects.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "objects/kernel_argument.h"

namespace norvel::talvo::library {

using library_to_device_memory =
    std::unordered_map<std::shared_ptr<library_memory>, std::shared_ptr<device_memory>>;

class kernel_argument_capture {
public:
    explicit kernel_argument_capture(std::vector<std::shared_ptr<kernel_argument_base>> arguments);
    kernel_argument_capture(const kernel_argument_capture& other);
    kernel_argument_capture& operator=(const kernel_argument_capture&) = delete;

    std::uint64_t size() const noexcept { return arguments_.size(); }
    // An index at or past the end throws std::logic_error.
    std::shared_ptr<kernel_argument_base> at(std::uint64_t index) const;

    // One entry per memory argument of that kind, in argument order.
    std::vector<std::shared_ptr<library_memory>> get_library_memory() const;
    std::vector<std::shared_ptr<device_memory>> get_device_memory() const;

    // Puts a device memory argument in place of every library memory argument. The table must
    // hold exactly the library memory objects referred to, and the capture no device memory
    // argument yet; a refused call changes nothing.
    void replace_library_memory(const library_to_device_memory& replacements);

private:
    std::vector<std::shared_ptr<kernel_argument_base>> arguments_;
};

}  // namespace norvel::talvo::library
