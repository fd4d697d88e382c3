// The storage an OpenCL device makes for one device memory object: one OpenCL buffer in the
// device's context, released before the allocation lets go of its device.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "objects/device_memory_allocation.h"

namespace norvel::talvo::library {

template <typename Buffer>
class opencl_buffer_allocation final : public device_memory_allocation {
public:
    opencl_buffer_allocation(std::shared_ptr<library_device> device, std::uint64_t type,
                             std::uint64_t count, Buffer&& buffer)
        : device_memory_allocation(std::move(device), type, count), buffer_(std::move(buffer)) {}

    Buffer& get_buffer() noexcept { return buffer_; }

private:
    Buffer buffer_;
};

}  // namespace norvel::talvo::library
