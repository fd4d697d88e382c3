// Member definitions of the context's 2.x queue factories. Included only by the source file of
// each 2.x version namespace.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/checked_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/queue_factories_2x.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// On-device queues are out of order by nature.
inline std::uint64_t device_queue_properties(bool is_default, bool profiling) {
    // The out-of-order and on-device bits are always set, and the default and profiling bits are
    // added when asked for. A default queue with profiling gets all four flags; a non-default
    // queue without profiling gets only the first two.
    return cl::queue_out_of_order_exec_mode_enable | cl::queue_on_device |
           (is_default ? cl::queue_on_device_default : 0) |
           (profiling ? cl::queue_profiling_enable : 0);
}

// The zero-ended list: the properties, then the size when one is given.
inline std::vector<std::uint64_t> queue_property_list(std::uint64_t properties,
                                                      std::optional<unsigned int> size) {
    // Without a size the list is {queue_properties, properties, 0}; with size 16384 it is
    // {queue_properties, properties, queue_size, 16384, 0}.
    std::vector<std::uint64_t> list{cl::queue_properties, properties};
    if (size) {
        list.push_back(cl::queue_size);
        list.push_back(static_cast<std::uint64_t>(*size));
    }
    // The closing zero ends the key-value pairs, as OpenCL property lists require.
    list.push_back(0);
    return list;
}

template <typename Queue, typename Traits>
Queue create_queue_with_properties(const typename Traits::context& context,
                                   const typename Traits::device& device,
                                   const std::vector<std::uint64_t>& properties) {
    qv::argument_blocks::clCreateCommandQueueWithProperties block{};
    block.context = raw::get_raw_handle(context);
    block.device = raw::get_raw_handle(device);
    // properties.data() points into the caller's vector, which in every factory here is a
    // temporary that lives until the end of the full expression containing this call.
    block.properties = properties.data();
    quarn::internal::checked_call(
        raw::get_call_handle(context),
        Traits::command_id(qv::opencl_function::clCreateCommandQueueWithProperties), block);
    // checked_call throws on a failed status first, so only a queue OpenCL actually made is
    // adopted, and take_ownership keeps the reference it returned.
    return Queue(raw::get_call_handle(context), block.result, typename Traits::take_ownership{});
}

}  // namespace detail

template <typename Traits>
auto queue_factories_2x<Traits>::create_host_command_queue(const typename Traits::device& device,
                                                           bool out_of_order, bool profiling) const
    -> host_queue requires present_in<Traits, v2_0, v2_2> {
    // Host queues take neither device bit; with both flags false the properties are 0, which gives
    // an in-order queue without profiling.
    const std::uint64_t properties = (out_of_order ? cl::queue_out_of_order_exec_mode_enable : 0) |
                                     (profiling ? cl::queue_profiling_enable : 0);
    return detail::create_queue_with_properties<host_queue, Traits>(
        self(), device, detail::queue_property_list(properties, std::nullopt));
}

template <typename Traits>
auto queue_factories_2x<Traits>::create_default_device_command_queue(
    const typename Traits::device& device, bool profiling) const
    -> device_queue requires present_in<Traits, v2_0, v2_2> {
    // A default device queue with no queue_size entry, which leaves the size to OpenCL.
    return detail::create_queue_with_properties<device_queue, Traits>(
        self(), device,
        detail::queue_property_list(detail::device_queue_properties(true, profiling),
                                    std::nullopt));
}

template <typename Traits>
auto queue_factories_2x<Traits>::create_default_device_command_queue(
    const typename Traits::device& device, bool profiling, unsigned int size) const
    -> device_queue requires present_in<Traits, v2_0, v2_2> {
    // The same default queue, with the size in bytes added as a queue_size pair.
    return detail::create_queue_with_properties<device_queue, Traits>(
        self(), device,
        detail::queue_property_list(detail::device_queue_properties(true, profiling), size));
}

template <typename Traits>
auto queue_factories_2x<Traits>::create_device_command_queue(const typename Traits::device& device,
                                                             bool profiling) const
    -> device_queue requires present_in<Traits, v2_0, v2_2> {
    // With is_default false the default bit is left out, so this queue does not become the
    // device's default.
    return detail::create_queue_with_properties<device_queue, Traits>(
        self(), device,
        detail::queue_property_list(detail::device_queue_properties(false, profiling),
                                    std::nullopt));
}

template <typename Traits>
auto queue_factories_2x<Traits>::create_device_command_queue(const typename Traits::device& device,
                                                             bool profiling,
                                                             unsigned int size) const
    -> device_queue requires present_in<Traits, v2_0, v2_2> {
    // As above, but with an explicit size in bytes.
    return detail::create_queue_with_properties<device_queue, Traits>(
        self(), device,
        detail::queue_property_list(detail::device_queue_properties(false, profiling), size));
}

// Only raw handles go into the block, so the queue takes no new reference here.
template <typename Traits>
void queue_factories_2x<Traits>::set_default_device_command_queue(
    const typename Traits::device& device,
    const device_queue& queue) requires present_in<Traits, v2_1, v2_2> {
    const auto& context = self();
    qv::argument_blocks::clSetDefaultDeviceCommandQueue block{};
    block.context = raw::get_raw_handle(context);
    block.device = raw::get_raw_handle(device);
    block.command_queue = raw::get_raw_handle(queue);
    quarn::internal::checked_call(
        raw::get_call_handle(context),
        Traits::command_id(qv::opencl_function::clSetDefaultDeviceCommandQueue), block);
}

}  // namespace norvel::quarn::generic
