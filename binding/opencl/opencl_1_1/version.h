// Generated from templates/version.h.in by python3 binding/opencl/generate.py; do not edit.
// OpenCL 1.1 in the binding: its tag types, its traits and its raw namespace.
#pragma once

#include "common/export.h"
#include "opencl/generic/raw.h"
#include "opencl/generic/version.h"

namespace norvel::quarn::opencl_1_1 {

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
class sampler;
class event;
class command_queue;
class event_promise;
class program;
class kernel;

struct NORVEL_QUARN_API traits : generic::version<1> {
    using take_ownership = internal::take_ownership;
    using create_reference = internal::create_reference;
    using platform = opencl_1_1::platform;
    using device = opencl_1_1::device;
    using context = opencl_1_1::context;
    using memory_object = opencl_1_1::memory_object;
    using buffer = opencl_1_1::buffer;
    using sub_buffer = opencl_1_1::sub_buffer;
    using image = opencl_1_1::image;
    using image_2d = opencl_1_1::image_2d;
    using image_3d = opencl_1_1::image_3d;
    using sampler = opencl_1_1::sampler;
    using event = opencl_1_1::event;
    using command_queue = opencl_1_1::command_queue;
    using event_promise = opencl_1_1::event_promise;
    using program = opencl_1_1::program;
    using kernel = opencl_1_1::kernel;
};

// get_call_handle, retain, release and refcount, for every class of this version; each class
// header adds its own get_raw_ and create_ functions.
namespace raw {
using namespace generic::raw::shared;
}  // namespace raw

}  // namespace norvel::quarn::opencl_1_1
