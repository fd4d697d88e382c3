// Generated from templates/version.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 2.2 in the binding: its tag types, its traits and its raw namespace.
#pragma once

#include "common/export.h"
#include "opencl/generic/raw.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::opencl_2_2 {

namespace internal {
struct NORVEL_QUARN_API take_ownership {};
struct NORVEL_QUARN_API create_reference {};
}  // namespace internal

class platform;
class device;
class context;
class memory_object;
class buffer;
class sub_buffer;
class image;
class image_2d;
class image_3d;
class image_1d;
class image_1d_buffer;
class image_1d_array;
class image_2d_array;
class pipe;
class sampler;
class event;
class event_promise;
class host_command_queue;
class device_command_queue;
class program;
class kernel;

struct NORVEL_QUARN_API traits : generic::version<5> {
    using take_ownership = internal::take_ownership;
    using create_reference = internal::create_reference;
    using platform = opencl_2_2::platform;
    using device = opencl_2_2::device;
    using context = opencl_2_2::context;
    using memory_object = opencl_2_2::memory_object;
    using buffer = opencl_2_2::buffer;
    using sub_buffer = opencl_2_2::sub_buffer;
    using image = opencl_2_2::image;
    using image_2d = opencl_2_2::image_2d;
    using image_3d = opencl_2_2::image_3d;
    using image_1d = opencl_2_2::image_1d;
    using image_1d_buffer = opencl_2_2::image_1d_buffer;
    using image_1d_array = opencl_2_2::image_1d_array;
    using image_2d_array = opencl_2_2::image_2d_array;
    using pipe = opencl_2_2::pipe;
    using sampler = opencl_2_2::sampler;
    using event = opencl_2_2::event;
    using event_promise = opencl_2_2::event_promise;
    using host_command_queue = opencl_2_2::host_command_queue;
    using device_command_queue = opencl_2_2::device_command_queue;
    using program = opencl_2_2::program;
    using kernel = opencl_2_2::kernel;
};

// get_call_handle, retain, release and refcount, for every class of this version; each class
// header adds its own get_raw_ and create_ functions.
namespace raw {
using namespace generic::raw::shared;
}  // namespace raw

}  // namespace norvel::quarn::opencl_2_2
