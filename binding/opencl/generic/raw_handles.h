// The arrays of raw handles that OpenCL takes and gives: gathered from wrappers in the
// caller's order, passed as null when empty, and wrapped again with a reference each.
#pragma once

#include <vector>

#include "common/qv_wrapper.h"
#include "opencl/generic/raw.h"

namespace norvel::quarn::generic {

// The raw handles of the wrappers, in their order, not retained.
template <typename Class>
auto raw_handles(const std::vector<Class>& objects) {
    std::vector<decltype(raw::get_raw_handle(objects.front()))> handles;
    handles.reserve(objects.size());
    for (const Class& object : objects) {
        handles.push_back(raw::get_raw_handle(object));
    }
    return handles;
}

// OpenCL reads an empty list as a null array with a count of 0.
template <typename T>
T* array_or_null(std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

template <typename T>
const T* array_or_null(const std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

// One wrapper per handle, each taking a reference of its own, on the given call handle.
template <typename Class, typename Handle>
std::vector<Class> wrap_each(const qv::call_handle& call_handle,
                             const std::vector<Handle*>& handles) {
    std::vector<Class> objects;
    objects.reserve(handles.size());
    for (Handle* handle : handles) {
        objects.push_back(
            Class(call_handle, handle, typename raw::traits_of<Class>::create_reference{}));
    }
    return objects;
}

}  // namespace norvel::quarn::generic
