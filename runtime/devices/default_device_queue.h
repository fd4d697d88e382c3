// Where a device keeps its default on-device queue: OpenCL 2.x devices own one, earlier
// versions have nothing in its place.
#pragma once

#include <memory>

#include "opencl/generic/version.h"

namespace norvel::talvo::library {

struct no_default_device_queue {};

template <typename Traits>
struct default_device_queue_holder {
    using type = no_default_device_queue;
};

template <typename Traits>
requires(Traits::index >= quarn::generic::v2_0) struct default_device_queue_holder<Traits> {
    using type = std::unique_ptr<typename Traits::device_command_queue>;
};

}  // namespace norvel::talvo::library
