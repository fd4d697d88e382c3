// Device discovery: one device wrapper, with a call handle of its own, for every device that
// libqv serves with a given capability. Included only by the device_discovery.cpp of
// each version namespace (templates/device_discovery.cpp.in).
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/qv_wrapper.h"
#include "libqv.h"
#include "libqv_argument_blocks.h"
#include "opencl/versions.h"

namespace norvel::quarn::internal {

namespace detail {

// libqv's two-call listing: the count, then at most that many entries.
template <typename List>
std::vector<std::uint64_t> list_from_libqv(const List& list) {
    std::uint64_t count = 0;
    qv::check_result(list(0, nullptr, &count));
    if (count == 0) {
        return {};
    }
    std::vector<std::uint64_t> entries(count);
    qv::check_result(list(entries.size(), entries.data(), &count));
    entries.resize(std::min<std::uint64_t>(entries.size(), count));
    return entries;
}

inline std::vector<qv::device> root_devices() {
    std::vector<qv::device> devices;
    for (const std::uint64_t number :
         list_from_libqv([](std::uint64_t capacity, std::uint64_t*array, std::uint64_t*count) {
             return qv_get_root_devices(capacity, array, count, nullptr);
         })) {
        devices.push_back(qv::device{number});
    }
    return devices;
}

inline std::vector<qv::capability_node> capability_nodes(qv::device device,
                                                         qv::capability capability) {
    std::vector<qv::capability_node> nodes;
    for (const std::uint64_t node :
         list_from_libqv([&](std::uint64_t capacity, std::uint64_t*array, std::uint64_t*count) {
             return qv_find_capability_nodes(device.number, capability.type, capacity, array, count,
                                             nullptr);
         })) {
        nodes.push_back(qv::capability_node{device, node});
    }
    return nodes;
}

inline qv::call_handle open_call_handle(qv::capability_node node) {
    qv_call_handle* handle = nullptr;
    qv::check_result(qv_create_call_handle(node.device.number, node.node, &handle, nullptr));
    return qv::call_handle(handle);
}

}  // namespace detail

// Devices come in libqv's root-device order, and within a device in its node order. A
// failure leaves nothing behind: the devices made so far go with the partial list.
template <typename Device, typename MakeDevice>
std::vector<Device> find_devices(qv::capability capability, MakeDevice make_device) {
    if (qv_version() != QV_INTERFACE_VERSION) {
        throw std::runtime_error(
            "The libqv version detected is incompatible with this version of QUARN.");
    }
    std::vector<Device> devices;
    for (const qv::device root : detail::root_devices()) {
        for (const qv::capability_node node : detail::capability_nodes(root, capability)) {
            devices.push_back(make_device(detail::open_call_handle(node)));
        }
    }
    return devices;
}

}  // namespace norvel::quarn::internal

namespace norvel::quarn::generic {

namespace detail {

// The device that a call handle serves, with a reference of its own where devices are
// counted. The handle must be one of this version: discovery's own handles are.
template <typename Traits>
typename Traits::device device_of_call_handle(const qv::call_handle& handle) {
    qv::argument_blocks::call_handle_device_query block{};
    qv::call(handle, Traits::call_handle_device_query, block);
    return typename Traits::device(handle, block.device, typename Traits::create_reference{});
}

// Command ids differ between versions: a handle of a device served as another version would
// send this version's ids to that version's table, which runs other OpenCL functions over a
// block of the wrong layout. Checked once, where a handle from outside comes in; a missing
// handle is left to the call, which reports it.
inline void require_handle_of_capability(const qv::call_handle& handle, qv::capability capability) {
    const qv_call_handle* raw = handle.get();
    if (raw == nullptr)
        return;
    std::uint64_t nodes = 0;
    qv::check_result(
        qv_find_capability_nodes(raw->device_number, capability.type, 0, nullptr, &nodes, nullptr));
    if (nodes == 0) {
        throw std::logic_error(
            std::string("The call handle serves a device that libqv does not serve as OpenCL ") +
            version_numbers[capability.type - 1] +
            ": a call handle is only valid in the namespace of its device's OpenCL version.");
    }
}

}  // namespace detail

// The device that a call handle from the client serves, once the handle is known to be of
// this version.
template <typename Traits>
typename Traits::device call_handle_device(const qv::call_handle& handle) {
    detail::require_handle_of_capability(handle, Traits::capability);
    return detail::device_of_call_handle<Traits>(handle);
}

// Every device libqv serves as this version, each with a call handle of its own.
template <typename Traits>
std::vector<typename Traits::device> all_devices() {
    return quarn::internal::find_devices<typename Traits::device>(
        Traits::capability, &detail::device_of_call_handle<Traits>);
}

}  // namespace norvel::quarn::generic
