// The OpenCL info functions, each with the arguments a raw info call binds ahead of
// param_name, in the order a getter passes them.
#pragma once

#include "common/raw_info_call.h"
#include "libqv_argument_blocks.h"

namespace norvel::quarn::internal {

using platform_info = function_binding<qv::opencl_function::clGetPlatformInfo,
                                       &qv::argument_blocks::clGetPlatformInfo::platform>;
using device_info = function_binding<qv::opencl_function::clGetDeviceInfo,
                                     &qv::argument_blocks::clGetDeviceInfo::device>;
using context_info = function_binding<qv::opencl_function::clGetContextInfo,
                                      &qv::argument_blocks::clGetContextInfo::context>;
using command_queue_info =
    function_binding<qv::opencl_function::clGetCommandQueueInfo,
                     &qv::argument_blocks::clGetCommandQueueInfo::command_queue>;
using event_info = function_binding<qv::opencl_function::clGetEventInfo,
                                    &qv::argument_blocks::clGetEventInfo::event>;
using event_profiling_info = function_binding<qv::opencl_function::clGetEventProfilingInfo,
                                              &qv::argument_blocks::clGetEventProfilingInfo::event>;
using mem_object_info = function_binding<qv::opencl_function::clGetMemObjectInfo,
                                         &qv::argument_blocks::clGetMemObjectInfo::memobj>;
using image_info = function_binding<qv::opencl_function::clGetImageInfo,
                                    &qv::argument_blocks::clGetImageInfo::image>;
using pipe_info =
    function_binding<qv::opencl_function::clGetPipeInfo, &qv::argument_blocks::clGetPipeInfo::pipe>;
using sampler_info = function_binding<qv::opencl_function::clGetSamplerInfo,
                                      &qv::argument_blocks::clGetSamplerInfo::sampler>;
using program_info = function_binding<qv::opencl_function::clGetProgramInfo,
                                      &qv::argument_blocks::clGetProgramInfo::program>;
using program_build_info = function_binding<qv::opencl_function::clGetProgramBuildInfo,
                                            &qv::argument_blocks::clGetProgramBuildInfo::program,
                                            &qv::argument_blocks::clGetProgramBuildInfo::device>;
using kernel_info = function_binding<qv::opencl_function::clGetKernelInfo,
                                     &qv::argument_blocks::clGetKernelInfo::kernel>;
using kernel_work_group_info =
    function_binding<qv::opencl_function::clGetKernelWorkGroupInfo,
                     &qv::argument_blocks::clGetKernelWorkGroupInfo::kernel,
                     &qv::argument_blocks::clGetKernelWorkGroupInfo::device>;
using kernel_arg_info = function_binding<qv::opencl_function::clGetKernelArgInfo,
                                         &qv::argument_blocks::clGetKernelArgInfo::kernel,
                                         &qv::argument_blocks::clGetKernelArgInfo::arg_indx>;
using kernel_sub_group_info =
    function_binding<qv::opencl_function::clGetKernelSubGroupInfo,
                     &qv::argument_blocks::clGetKernelSubGroupInfo::kernel,
                     &qv::argument_blocks::clGetKernelSubGroupInfo::device,
                     &qv::argument_blocks::clGetKernelSubGroupInfo::input_value_size,
                     &qv::argument_blocks::clGetKernelSubGroupInfo::input_value>;

}  // namespace norvel::quarn::internal
