// The host command queue of each OpenCL version, as the dispatcher and the OpenCL commands name
// it: its class and how a context makes an in-order one without profiling. OpenCL 1.x has
// the command queue, OpenCL 2.x its host command queue.
#pragma once

#include <utility>

#include "opencl/generic/context.h"
#include "opencl/generic/version.h"

namespace norvel::talvo::library {

template <typename Traits>
struct host_queue;

template <typename Traits>
requires(Traits::index <= quarn::generic::v1_2) struct host_queue<Traits> {
    using type = typename Traits::command_queue;

    static type create(const typename Traits::context& context,
                       const typename Traits::device& device) {
        return context.create_command_queue(device, false, false);
    }
};

template <typename Traits>
requires(Traits::index >= quarn::generic::v2_0) struct host_queue<Traits> {
    using type = typename Traits::host_command_queue;

    static type create(const typename Traits::context& context,
                       const typename Traits::device& device) {
        return context.create_host_command_queue(device, false, false);
    }
};

// The binding traits of a context class (each version's context derives from the generic one).
template <typename Traits>
Traits traits_of_context(const quarn::generic::context<Traits>&);

template <typename Context>
using context_traits = decltype(traits_of_context(std::declval<const Context&>()));

}  // namespace norvel::talvo::library
