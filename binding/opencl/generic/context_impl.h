// Member definitions of the context class and its creating functions. Included only by the
// compiled part of each version's context family, which instantiates them once.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/checked_call.h"
#include "common/errors.h"
#include "common/info_shapes.h"
#include "common/raw_info_call.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/context.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

namespace detail {

// OpenCL reads a property list up to its closing 0: a list without one would be read past its
// end, so it is refused before OpenCL sees it. An empty list stands for none.
inline const context_property* property_list(const std::vector<context_property>& properties) {
    // An empty vector becomes a null pointer, which OpenCL takes as a request with no properties,
    // so the closing-zero check below applies only to lists that have entries.
    if (properties.empty()) {
        return nullptr;
    }
    // Only the last entry is checked. For example, {name, value, 0} passes and {name, value}
    // throws invalid_value, while a 0 earlier in the list is passed on unexamined.
    if (properties.back() != 0) {
        throw common::invalid_value();
    }
    // The pointer points into the caller's vector, so it stays valid only while that vector is
    // alive and unchanged. The creating functions below keep it so by taking the vector by const
    // reference for the length of their call.
    return properties.data();
}

}  // namespace detail

// Reads the context_devices array in a single query. Each id is wrapped with create_reference, so
// every returned device holds a reference of its own beside the context's. Each device also gets
// this context's call handle, whatever handle it was first reached through.
template <typename Traits>
std::vector<typename Traits::device> context<Traits>::get_devices() const {
    const std::vector<_qv_cl_device_id*> ids =
        quarn::internal::get_info_array<_qv_cl_device_id*>(info_call(*this), cl::context_devices);
    std::vector<typename Traits::device> devices;
    // Reserving the full count up front means each device is built in place without any
    // reallocation along the way.
    devices.reserve(ids.size());
    for (_qv_cl_device_id* const id : ids) {
        devices.emplace_back(raw::get_call_handle(*this), id, typename Traits::create_reference{});
    }
    return devices;
}

// Goes through get_devices, so every call queries and wraps all the devices and then releases
// those not returned. The platform is taken from the first device only.
template <typename Traits>
typename Traits::platform context<Traits>::get_platform() const {
    const std::vector<typename Traits::device> devices = get_devices();
    // An empty list here would mean OpenCL reported a context with no devices, which it never
    // does, so this case is reported as a broken implementation rather than a usage error.
    if (devices.empty()) {
        throw common::bad_implementation("Context has no associated devices, this is impossible.");
    }
    return devices.front().get_platform();
}

// The answer is returned exactly as OpenCL gives it, with no check or trimming of entries.
template <typename Traits>
std::vector<context_property> context<Traits>::get_properties() const {
    return quarn::internal::get_info_array<context_property>(info_call(*this),
                                                             cl::context_properties);
}

// The count and the event array pass unchanged and are validated by OpenCL. The context's raw
// handle is not put in the block, and checked_call raises if the wait reports an error.
template <typename Traits>
void context<Traits>::wait_for_events(unsigned int num_events, _qv_cl_event* const* event_list) {
    qv::argument_blocks::clWaitForEvents block{};
    block.num_events = num_events;
    block.event_list = event_list;
    quarn::internal::checked_call(raw::get_call_handle(*this),
                                  Traits::command_id(qv::opencl_function::clWaitForEvents), block);
}

// An empty device list is refused before any call, because the call handle is taken from the first
// device. The wrappers' raw ids are then gathered into one contiguous array, which is what
// clCreateContext reads.
template <typename Traits>
typename Traits::context create_context(const std::vector<context_property>& properties,
                                        const std::vector<typename Traits::device>& devices,
                                        context_notify notify, void* user_data) {
    if (devices.empty()) {
        throw std::logic_error("Cannot create a context without supplying any devices!");
    }
    const qv::call_handle& handle = raw::get_call_handle(devices.front());
    std::vector<_qv_cl_device_id*> ids;
    ids.reserve(devices.size());
    for (const auto& device : devices) {
        ids.push_back(raw::get_raw_handle(device));
    }
    qv::argument_blocks::clCreateContext block{};
    block.properties = detail::property_list(properties);
    block.num_devices = static_cast<std::uint32_t>(ids.size());
    block.devices = ids.data();
    block.pfn_notify = notify;
    block.user_data = user_data;
    // checked_call raises on a failing status, so block.result is read only after a successful
    // call.
    quarn::internal::checked_call(handle, Traits::command_id(qv::opencl_function::clCreateContext),
                                  block);
    // take_ownership adopts the reference that clCreateContext returned without adding another, so
    // the new object's destruction balances the creation.
    return typename Traits::context(handle, block.result, typename Traits::take_ownership{});
}

// Unlike create_context, there are no devices here to take a call handle from, so the caller
// supplies one. The type bit set is passed as given, and the property list gets the same
// closing-zero check.
template <typename Traits>
typename Traits::context create_context_from_type(const qv::call_handle& call_handle,
                                                  const std::vector<context_property>& properties,
                                                  device_type type, context_notify notify,
                                                  void* user_data) {
    qv::argument_blocks::clCreateContextFromType block{};
    block.properties = detail::property_list(properties);
    block.device_type = type;
    block.pfn_notify = notify;
    block.user_data = user_data;
    quarn::internal::checked_call(
        call_handle, Traits::command_id(qv::opencl_function::clCreateContextFromType), block);
    return typename Traits::context(call_handle, block.result, typename Traits::take_ownership{});
}

}  // namespace norvel::quarn::generic
