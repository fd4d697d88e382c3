// The context class of every version, written once. Each version namespace derives its own
// `context` from context<its traits>. The factories of the objects that live in a context are
// bases of their own (memory_factories.h, program_factories.h, ...), so that each family keeps
// its code apart.
#pragma once

#include <cstdint>
#include <vector>

#include "common/info_functions.h"
#include "libqv_argument_blocks.h"
#include "opencl/generic/context_queue_factories.h"
#include "opencl/generic/memory_factories.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/program_factories.h"
#include "opencl/generic/queue_factories_2x.h"
#include "opencl/generic/reference_counting.h"
#include "opencl/generic/svm_allocation.h"
#include "opencl/generic/version.h"
#include "opencl/generic/wrapper.h"

namespace norvel::quarn::generic {

// One entry of an OpenCL context property list: names and values in turn, ended by 0.
using context_property = std::intptr_t;
// An OpenCL device-type bit set.
using device_type = std::uint64_t;
// OpenCL's context error notification: error text, private data, its size, user data.
using context_notify = qv::argument_blocks::context_notify;

template <typename Traits>
struct NORVEL_QUARN_API context_kind {
    using handle_type = _qv_cl_context;
    using info = quarn::internal::context_info;
    using counting = reference_counted<
        Traits::index,
        quarn::internal::function_binding<qv::opencl_function::clRetainContext,
                                          &qv::argument_blocks::clRetainContext::context>,
        quarn::internal::function_binding<qv::opencl_function::clReleaseContext,
                                          &qv::argument_blocks::clReleaseContext::context>,
        quarn::internal::context_info, cl::context_reference_count>;
    static constexpr const char* destructor_text = "Exception caught in context::~context().";
};

template <typename Traits>
class NORVEL_QUARN_API context : public wrapper<Traits, context_kind<Traits>>,
                                 public memory_factories<Traits>,
                                 public context_queue_factories<Traits>,
                                 public program_factories<Traits>,
                                 public queue_factories_2x<Traits>,
                                 public svm_allocation<Traits> {
public:
    using wrapper<Traits, context_kind<Traits>>::wrapper;

    // The context's devices in OpenCL's order, each on this context's call handle.
    std::vector<typename Traits::device> get_devices() const;
    // The platform of the first device.
    typename Traits::platform get_platform() const;
    // The property list as OpenCL reports it, closing zero included; empty for none.
    std::vector<context_property> get_properties() const;
    // Waits on the host for the events; the context lends only its call handle.
    void wait_for_events(unsigned int num_events, _qv_cl_event* const* event_list);
};

// A context on the devices, made through the first device's call handle, which every object
// descending from the context shares. A property list must end in 0.
template <typename Traits>
typename Traits::context create_context(const std::vector<context_property>& properties,
                                        const std::vector<typename Traits::device>& devices,
                                        context_notify notify, void* user_data);

// A context on the devices of a type, made through the call handle given.
template <typename Traits>
typename Traits::context create_context_from_type(const qv::call_handle& call_handle,
                                                  const std::vector<context_property>& properties,
                                                  device_type type, context_notify notify,
                                                  void* user_data);

}  // namespace norvel::quarn::generic
