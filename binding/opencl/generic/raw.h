// The raw functions every version namespace offers over its wrappers. A version's `raw`
// namespace takes the shared ones (raw::shared) by a using-directive and names the two per
// class, get_raw_<class>_id and create_<class>, with the function objects below.
#pragma once

#include <cstdint>
#include <utility>

#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic::raw {

// Inline, so that generic code calls them as raw::get_call_handle and so on.
inline namespace shared {

template <typename Traits, typename Kind>
const qv::call_handle& get_call_handle(const wrapper<Traits, Kind>& w) noexcept {
    return wrapper_access::call_handle(w);
}

// One OpenCL retain of the raw handle.
template <typename Traits, typename Kind>
void retain(const wrapper<Traits, Kind>& w) {
    Kind::counting::retain(wrapper_access::call_handle(w), wrapper_access::raw_handle(w));
}

// One OpenCL release of the raw handle; none for a null handle. A failed OpenCL status
// becomes bad_implementation.
template <typename Traits, typename Kind>
void release(const wrapper<Traits, Kind>& w) {
    Kind::counting::release(wrapper_access::call_handle(w), wrapper_access::raw_handle(w));
}

// The OpenCL reference count; 1 for objects that OpenCL does not count.
template <typename Traits, typename Kind>
std::uint32_t refcount(const wrapper<Traits, Kind>& w) {
    return Kind::counting::refcount(wrapper_access::call_handle(w), wrapper_access::raw_handle(w));
}

}  // namespace shared

// The raw handle, not retained.
template <typename Traits, typename Kind>
typename Kind::handle_type* get_raw_handle(const wrapper<Traits, Kind>& w) noexcept {
    return wrapper_access::raw_handle(w);
}

// The traits of a wrapper class, read off its wrapper base; only named inside decltype.
template <typename Traits, typename Kind>
Traits traits_of_wrapper(const wrapper<Traits, Kind>&);

template <typename Class>
using traits_of = decltype(traits_of_wrapper(std::declval<const Class&>()));

// get_raw_<class>_id: the raw handle of one class of one version, not retained.
template <typename Class>
struct raw_id_getter {
    typename Class::handle_type* operator()(const Class& object) const noexcept {
        return get_raw_handle(object);
    }
};

// create_<class>: a wrapper of one class of one version that takes a reference of its own
// on the raw handle.
template <typename Class>
struct creator {
    Class operator()(const qv::call_handle& call_handle, typename Class::handle_type* raw) const {
        return Class(call_handle, raw, typename traits_of<Class>::create_reference{});
    }
};

}  // namespace norvel::quarn::generic::raw
