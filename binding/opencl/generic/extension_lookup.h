// What every extension of every version shares: the two lookups of an entry point's address,
// the test whether a device lists an extension, and the road to a direct call. Included only
// by the compiled parts of the extension families.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "common/qv_wrapper.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/raw.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::internal {

// Whether the list holds the name, letter case aside; a longer or shorter name never matches.
bool contains_ignore_case(const std::vector<std::string>& names, const std::string& name);

}  // namespace norvel::quarn::internal

namespace norvel::quarn::generic::extensions {

// The lookups report no OpenCL status, only libqv's; a null address comes back as it is.
template <typename Traits>
void* function_address(const qv::call_handle& call_handle,
                       const std::string& name) requires present_in<Traits, v1_0, v1_1> {
    qv::argument_blocks::clGetExtensionFunctionAddress block{};
    block.func_name = name.c_str();
    qv::call(call_handle, Traits::command_id(qv::opencl_function::clGetExtensionFunctionAddress),
             block);
    return block.result;
}

template <typename Traits>
void* function_address_for_platform(
    const qv::call_handle& call_handle, const typename Traits::platform& platform,
    const std::string& name) requires present_in<Traits, v1_2, v2_2> {
    qv::argument_blocks::clGetExtensionFunctionAddressForPlatform block{};
    block.platform = raw::get_raw_handle(platform);
    block.func_name = name.c_str();
    qv::call(call_handle,
             Traits::command_id(qv::opencl_function::clGetExtensionFunctionAddressForPlatform),
             block);
    return block.result;
}

// The address for an operation on the object (a device or a context): through the object's
// call handle and, from 1.2 on, with the object's platform, asked anew and dropped as soon as
// the address is known.
template <typename Traits, typename Object>
void* entry_point_address(const Object& object, const std::string& name) {
    if constexpr (Traits::index < v1_2) {
        return function_address<Traits>(raw::get_call_handle(object), name);
    } else {
        return function_address_for_platform<Traits>(raw::get_call_handle(object),
                                                     object.get_platform(), name);
    }
}

// The device's extension list, asked anew, holds the name (letter case aside).
template <typename Device>
bool extension_supported(const Device& device, const std::string& name) {
    return quarn::internal::contains_ignore_case(device.extensions(), name);
}

// An address as the entry point's prototype; none is refused with the operation's message
// before anything is called.
template <typename EntryPoint>
EntryPoint entry_point(void* address, const char* missing_message) {
    if (address == nullptr) {
        throw std::logic_error(missing_message);
    }
    return reinterpret_cast<EntryPoint>(address);
}

// A loader may hand out a non-null address for a function the device's implementation lacks
// (a trampoline that crashes when called): a direct call is made only on a device that lists
// the extension.
template <typename Device>
void require_listed(const Device& device, const std::string& extension,
                    const char* missing_message) {
    if (!extension_supported(device, extension)) {
        throw std::logic_error(missing_message);
    }
}

}  // namespace norvel::quarn::generic::extensions
