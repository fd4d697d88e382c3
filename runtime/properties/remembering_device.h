// A binding device seen through the info answers of one reading: the binding device's getters,
// read by the binding's own shapes, with each info call answered by an info_answer_memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "opencl/generic/device.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/raw.h"
#include "properties/info_answer_memory.h"

namespace norvel::talvo::library {

namespace remembering_detail {

// The getter table names its scalar widths unqualified.
using quarn::generic::u32;
using quarn::generic::u64;

template <typename Traits>
Traits traits_of(const quarn::generic::device<Traits>*);

template <typename Device>
class remembering_device {
public:
    using traits = decltype(traits_of(static_cast<const Device*>(nullptr)));

    // Both must outlive the view.
    remembering_device(const Device& device, info_answer_memory& memory)
        : device_(device), memory_(memory) {}

#define NORVEL_DEVICE_GETTER(getter, query_name, query, shape, first, last)      \
    quarn::generic::shape_result<quarn::generic::shapes::shape, traits> getter() \
        const requires quarn::generic::present_in<traits, quarn::generic::first, \
                                                  quarn::generic::last> {        \
        return quarn::generic::shapes::shape::read(*this, query);                \
    }
#include "opencl/generic/device_getters.def"

    // The info call the shapes make, through the memory.
    void operator()(std::uint32_t query, std::size_t room, void* value, std::size_t* size) const {
        memory_.answer(quarn::generic::raw::get_raw_handle(device_), query, room, value, size,
                       quarn::generic::info_call(device_));
    }

private:
    const Device& device_;
    info_answer_memory& memory_;
};

// What the shapes call to reach the info function of the object they read.
template <typename Device>
const remembering_device<Device>& info_call(const remembering_device<Device>& device) {
    return device;
}

}  // namespace remembering_detail

using remembering_detail::remembering_device;

}  // namespace norvel::talvo::library
