// Definitions of the extensions that act on a whole platform or context: live-object tracking
// and context termination. Included only by the compiled parts of their families.
#pragma once

#include <cstdint>
#include <vector>

#include "common/check_error.h"
#include "common/info_shapes.h"
#include "opencl/generic/extension_lookup.h"
#include "opencl/generic/getter_shapes.h"
#include "opencl/generic/opencl_constants.h"
#include "opencl/generic/platform_extensions.h"

namespace norvel::quarn::generic::extensions {

using track_live_objects_entry = void (*)(_qv_cl_platform_id* platform);
using report_live_objects_entry = void (*)(_qv_cl_platform_id* platform, live_object_report report,
                                           void* user_data);
using terminate_context_entry = std::int32_t (*)(_qv_cl_context* context);

// Looks up the extension's entry by name through the platform's call handle. entry_point is given
// a message for the case where no address is found. The entry is then called with the raw platform
// handle, and it returns no status to check.
template <typename Traits>
void track_live_objects(const typename Traits::platform& platform) {
    const auto entry = entry_point<track_live_objects_entry>(
        function_address<Traits>(raw::get_call_handle(platform), "clTrackLiveObjectsAltera"),
        "Failed to extract clTrackLiveObjectsAltera function address, is the "
        "cl_altera_live_object_tracking extension actually supported?");
    entry(raw::get_raw_handle(platform));
}

// Uses the same lookup as track_live_objects. The callback and user_data go to OpenCL untouched,
// and OpenCL calls report once per live object.
template <typename Traits>
void report_live_objects(const typename Traits::platform& platform, live_object_report report,
                         void* user_data) {
    const auto entry = entry_point<report_live_objects_entry>(
        function_address<Traits>(raw::get_call_handle(platform), "clReportLiveObjectsAltera"),
        "Failed to extract clReportLiveObjectsAltera function address, is the "
        "cl_altera_live_object_tracking extension actually supported?");
    entry(raw::get_raw_handle(platform), report, user_data);
}

// Reads the device's terminate capability as a 64-bit bit field and tests only the context bit. A
// value with only that bit set gives true, and zero gives false.
template <typename Device>
bool is_terminate_supported(const Device& device) {
    return (quarn::internal::get_info_scalar<std::uint64_t>(info_call(device),
                                                            cl::device_terminate_capability_khr) &
            cl::device_terminate_capability_context_khr) != 0;
}

// Every device of the context must list the extension before the entry is looked up. Otherwise
// require_listed is given the same message that is used for a missing address.
template <typename Traits>
void terminate(const typename Traits::context& context) {
    static constexpr const char* missing =
        "Failed to extract clTerminateContextKHR function address, is the "
        "cl_khr_terminate_context extension actually supported?";
    for (const typename Traits::device& device : context.get_devices()) {
        require_listed(device, "cl_khr_terminate_context", missing);
    }
    const auto entry = entry_point<terminate_context_entry>(
        entry_point_address<Traits>(context, "clTerminateContextKHR"), missing);
    // The entry returns an OpenCL status, and check_error turns a failing status into the
    // binding's error.
    quarn::internal::check_error(entry(raw::get_raw_handle(context)));
}

}  // namespace norvel::quarn::generic::extensions
