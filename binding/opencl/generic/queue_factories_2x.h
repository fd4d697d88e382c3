// The context's factories of the OpenCL 2.x queues, written once: a base of the context class
// (context.h) whose members only 2.x versions have. Each queue is made with a property list
// and carries the context's call handle; the device gives only its raw handle.
#pragma once

#include <cstdint>

#include "common/export.h"
#include "opencl/generic/memory_factories.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::generic {

namespace detail {
template <typename Traits>
using host_command_queue_of = typename Traits::host_command_queue;
template <typename Traits>
using device_command_queue_of = typename Traits::device_command_queue;
}  // namespace detail

template <typename Traits>
class NORVEL_QUARN_API queue_factories_2x {
    using host_queue = class_or_absent<detail::host_command_queue_of, Traits>;
    using device_queue = class_or_absent<detail::device_command_queue_of, Traits>;

public:
    host_queue create_host_command_queue(const typename Traits::device& device, bool out_of_order,
                                         bool profiling) const requires
        present_in<Traits, v2_0, v2_2>;

    // The device's default on-device queue, of the device's preferred size or of `size` bytes.
    device_queue create_default_device_command_queue(const typename Traits::device& device,
                                                     bool profiling) const requires
        present_in<Traits, v2_0, v2_2>;
    device_queue create_default_device_command_queue(
        const typename Traits::device& device, bool profiling,
        unsigned int size) const requires present_in<Traits, v2_0, v2_2>;
    // An on-device queue that is not the default.
    device_queue create_device_command_queue(const typename Traits::device& device, bool profiling)
        const requires present_in<Traits, v2_0, v2_2>;
    device_queue create_device_command_queue(const typename Traits::device& device, bool profiling,
                                             unsigned int size) const requires
        present_in<Traits, v2_0, v2_2>;

    // Makes the queue the device's default; the queue lends only its raw handle.
    void set_default_device_command_queue(const typename Traits::device& device,
                                          const device_queue& queue) requires
        present_in<Traits, v2_1, v2_2>;

private:
    const typename Traits::context& self() const noexcept {
        return static_cast<const typename Traits::context&>(*this);
    }
};

}  // namespace norvel::quarn::generic
