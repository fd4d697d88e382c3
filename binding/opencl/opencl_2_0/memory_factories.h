// Generated from templates/memory_factories.h.in by python3 binding/opencl/generate.py.
// What an OpenCL 2.0 context makes of memory: every memory object and sampler class its
// factories return, and the query of supported image formats.
#pragma once

#include <vector>

#include "common/qv_wrapper.h"
#include "opencl/opencl_2_0/context.h"
#include "opencl/opencl_2_0/image.h"
#include "opencl/opencl_2_0/image_1d_and_arrays.h"
#include "opencl/opencl_2_0/memory_object.h"
#include "opencl/opencl_2_0/pipe.h"
#include "opencl/opencl_2_0/sampler.h"
#include "opencl/opencl_2_0/sub_buffer.h"

namespace norvel::quarn::opencl_2_0::internal {

// The formats the context supports for one image type, as many as OpenCL reports.
inline std::vector<image_format> get_image_formats(const qv::call_handle& call_handle,
                                                   _qv_cl_context* context, mem_flags flags,
                                                   mem_object_type type) {
    return generic::memory_factories<traits>::get_image_formats(call_handle, context, flags, type);
}

}  // namespace norvel::quarn::opencl_2_0::internal
