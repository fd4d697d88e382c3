// The raw functions every version namespace offers over its wrappers: each version's `raw`
// namespace names these and adds its own create_ and get_raw_ functions per class.
#pragma once

#include <cstdint>

#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic::raw {

template <typename Traits, typename Kind>
const qv::call_handle& get_call_handle(const wrapper<Traits, Kind>& w) noexcept {
    return wrapper_access::call_handle(w);
}

// The raw handle, not retained.
template <typename Traits, typename Kind>
typename Kind::handle_type* get_raw_handle(const wrapper<Traits, Kind>& w) noexcept {
    return wrapper_access::raw_handle(w);
}

// One OpenCL retain of the raw handle.
template <typename Traits, typename Kind>
void retain(const wrapper<Traits, Kind>& w) {
    Kind::counting::retain(get_call_handle(w), get_raw_handle(w));
}

// One OpenCL release of the raw handle; none for a null handle. A failed OpenCL status
// becomes bad_implementation.
template <typename Traits, typename Kind>
void release(const wrapper<Traits, Kind>& w) {
    Kind::counting::release(get_call_handle(w), get_raw_handle(w));
}

// The OpenCL reference count; 1 for objects that OpenCL does not count.
template <typename Traits, typename Kind>
std::uint32_t refcount(const wrapper<Traits, Kind>& w) {
    return Kind::counting::refcount(get_call_handle(w), get_raw_handle(w));
}

}  // namespace norvel::quarn::generic::raw
