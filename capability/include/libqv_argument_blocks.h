// Argument blocks of the capability calls: one record per OpenCL function, filled by the
// client and handed to qv_call_capability together with the function's command id
// (libqv_command_ids.h). libqv passes the input fields to the OpenCL function, stores its
// return value in `result` and lets OpenCL write its error code into `error`.
//
// The layouts are an interface between libqv and its clients and never change: fields are
// listed at their fixed offsets, which often differ from the OpenCL parameter order, and the
// unused bytes are spelled out as pad members. Every member starts out zero, so a client names
// only the fields it sets. A block has the same layout in every OpenCL version that has the
// function. OpenCL handles travel as the opaque _qv_cl_* pointers of libqv.h, so clients need
// no OpenCL headers.
#pragma once

#include "libqv.h"

#include <cstddef>
#include <cstdint>

// Image descriptions are passed by address only; their layout is OpenCL's own.
struct _cl_image_format;
// Declared at global scope, so these name the same structs that CL/cl.h defines. opencl_type has
// no mapping for them, so the adapter passes an image format or description pointer to OpenCL
// unchanged.
struct _cl_image_desc;

namespace qv::argument_blocks {

// Callback types, with OpenCL's handles replaced by libqv's.
using context_notify = void (*)(const char* errinfo, const void* private_info, size_t cb,
                                void* user_data);
using program_notify = void (*)(_qv_cl_program* program, void* user_data);
using mem_object_notify = void (*)(_qv_cl_mem* memobj, void* user_data);
using event_notify = void (*)(_qv_cl_event* event, int32_t event_command_status, void* user_data);
using svm_free_notify = void (*)(_qv_cl_command_queue* queue, uint32_t num_svm_pointers,
                                 void** svm_pointers, void* user_data);
using native_kernel_function = void (*)(void* args);

// The pseudo-command that hands back the OpenCL device of the call handle (not retained).
struct call_handle_device_query {
    // Written by the pseudo-command's handler from the call handle's cl_device, overwriting
    // whatever the client stored here. The layout check pins this block to 8 bytes with the device
    // at offset 0.
    _qv_cl_device_id* device{};
};

// Platforms, devices and contexts.

struct clGetPlatformInfo {
    // With 8-byte pointers and size_t, the offsets are platform 0, param_name 8, pad1 12,
    // param_value_size 16, param_value 24, param_value_size_ret 32, result 40 and pad2 44. That
    // gives 48 bytes, a multiple of the 8-byte alignment the layout check demands.
    _qv_cl_platform_id* platform{};
    uint32_t param_name{};
    // A named member rather than compiler padding. Default member initialisers zero members, but
    // not unnamed padding, so naming the gap keeps bytes 12 to 15 zero. It also places
    // param_value_size on its 8-byte boundary.
    uint32_t pad1{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    // The block has no error member because the function has no errcode_ret. call_opencl therefore
    // takes its result-only branch and stores the returned cl_int here through as_result.
    int32_t result{};
    uint32_t pad2{};
};

// device_type is 64 bits wide to match OpenCL's bitfield type. After the handle mapping, each
// field type must equal its parameter type exactly, or the adapter fails to compile.
struct clGetDeviceIDs {
    _qv_cl_platform_id* platform{};
    uint64_t device_type{};
    uint32_t num_entries{};
    uint32_t pad1{};
    _qv_cl_device_id** devices{};
    // Out-parameter: OpenCL writes the device count through this pointer. The pointer itself is
    // only read from the block.
    uint32_t* num_devices{};
    int32_t result{};
    uint32_t pad2{};
};

// The fields sit out of prototype order: param_value is at offset 8 and param_name at 24. The
// adapter still passes them in prototype order, because the .def row lists the fields that way,
// each with its own offset.
struct clGetDeviceInfo {
    _qv_cl_device_id* device{};
    void* param_value{};
    size_t* param_value_size_ret{};
    uint32_t param_name{};
    uint32_t pad1{};
    size_t param_value_size{};
    int32_t result{};
    uint32_t pad2{};
};

struct clCreateSubDevices {
    _qv_cl_device_id* in_device{};
    // intptr_t matches OpenCL's partition property type. The list is passed as a pointer and is
    // read only by OpenCL.
    const intptr_t* properties{};
    uint32_t num_devices{};
    uint32_t pad1{};
    _qv_cl_device_id** out_devices{};
    uint32_t* num_devices_ret{};
    int32_t result{};
    uint32_t pad2{};
};

// Each retain and release block is 16 bytes: the handle at 0, the returned cl_int at 8 and padding
// at 12.
struct clRetainDevice {
    _qv_cl_device_id* device{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseDevice {
    _qv_cl_device_id* device{};
    int32_t result{};
    uint32_t pad1{};
};

struct clGetDeviceAndHostTimer {
    _qv_cl_device_id* device{};
    // Both timestamps are out-pointers to 64-bit values that OpenCL fills in.
    uint64_t* device_timestamp{};
    uint64_t* host_timestamp{};
    int32_t result{};
    uint32_t pad1{};
};

struct clGetHostTimer {
    _qv_cl_device_id* device{};
    uint64_t* host_timestamp{};
    int32_t result{};
    uint32_t pad1{};
};

// This is the first block with an error member. call_opencl passes the address of error as the
// trailing errcode_ret argument and stores the returned context handle in result.
struct clCreateContext {
    const intptr_t* properties{};
    uint32_t num_devices{};
    uint32_t pad1{};
    // The mapping runs through the const and the pointer: this type becomes _cl_device_id* const*,
    // which is OpenCL's const cl_device_id*.
    _qv_cl_device_id* const* devices{};
    // This callback type holds no handles, so it maps to itself. A callback that uses handles has
    // them replaced through its signature instead.
    context_notify pfn_notify{};
    void* user_data{};
    _qv_cl_context* result{};
    int32_t error{};
    uint32_t pad2{};
};

struct clCreateContextFromType {
    const intptr_t* properties{};
    uint64_t device_type{};
    context_notify pfn_notify{};
    void* user_data{};
    _qv_cl_context* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clRetainContext {
    _qv_cl_context* context{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseContext {
    _qv_cl_context* context{};
    int32_t result{};
    uint32_t pad1{};
};

struct clGetContextInfo {
    _qv_cl_context* context{};
    uint32_t param_name{};
    uint32_t pad1{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t pad2{};
};

struct clGetExtensionFunctionAddress {
    // This function takes no handle and reports no error. Its void* return goes straight into
    // result, since void* maps to itself.
    const char* func_name{};
    void* result{};
};

struct clGetExtensionFunctionAddressForPlatform {
    _qv_cl_platform_id* platform{};
    const char* func_name{};
    void* result{};
};

// Command queues, memory objects and samplers.

struct clCreateCommandQueue {
    // The offsets do not follow field roles: error sits at 24 and result at 32, after a 4-byte
    // pad, for a 40-byte block.
    _qv_cl_context* context{};
    _qv_cl_device_id* device{};
    uint64_t properties{};
    int32_t error{};
    uint32_t pad1{};
    _qv_cl_command_queue* result{};
};

struct clCreateCommandQueueWithProperties {
    _qv_cl_device_id* device{};
    _qv_cl_context* context{};
    // Passed as a pointer to the zero-terminated property list OpenCL reads. The 64-bit element
    // type must equal OpenCL's queue property type.
    const uint64_t* properties{};
    _qv_cl_command_queue* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clSetDefaultDeviceCommandQueue {
    _qv_cl_context* context{};
    _qv_cl_device_id* device{};
    _qv_cl_command_queue* command_queue{};
    int32_t result{};
    uint32_t pad1{};
};

struct clRetainCommandQueue {
    _qv_cl_command_queue* command_queue{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseCommandQueue {
    _qv_cl_command_queue* command_queue{};
    int32_t result{};
    uint32_t pad1{};
};

struct clGetCommandQueueInfo {
    _qv_cl_command_queue* command_queue{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    // With no pad, param_name fills the upper half of result's slot. The block is 40 bytes:
    // offsets 0, 8, 16, 24, then result at 32 and param_name at 36.
    int32_t result{};
    uint32_t param_name{};
};

struct clSetCommandQueueProperty {
    _qv_cl_command_queue* command_queue{};
    uint64_t properties{};
    // A 32-bit flag in the slot after properties, matching OpenCL's 32-bit boolean type.
    uint32_t enable{};
    uint32_t pad1{};
    uint64_t* old_properties{};
    int32_t result{};
    uint32_t pad2{};
};

struct clFlush {
    _qv_cl_command_queue* command_queue{};
    int32_t result{};
    uint32_t pad1{};
};

struct clFinish {
    _qv_cl_command_queue* command_queue{};
    int32_t result{};
    uint32_t pad1{};
};

struct clCreateBuffer {
    // flags comes first in the block even though it is the second parameter. The .def row, not
    // member order, decides argument order.
    uint64_t flags{};
    _qv_cl_context* context{};
    size_t size{};
    void* host_ptr{};
    _qv_cl_mem* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clCreateSubBuffer {
    uint64_t flags{};
    _qv_cl_mem* buffer{};
    const void* buffer_create_info{};
    _qv_cl_mem* result{};
    int32_t error{};
    // Takes the 4 bytes beside error, so the block needs no pad. buffer_create_info is an untyped
    // pointer whose meaning depends on this value.
    uint32_t buffer_create_type{};
};

struct clCreateImage {
    uint64_t flags{};
    _qv_cl_context* context{};
    // The image format and description are passed by address only. Their layout is OpenCL's own.
    const _cl_image_format* image_format{};
    const _cl_image_desc* image_desc{};
    void* host_ptr{};
    _qv_cl_mem* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clCreateImage2D {
    _qv_cl_context* context{};
    uint64_t flags{};
    const _cl_image_format* image_format{};
    size_t image_width{};
    size_t image_height{};
    size_t image_row_pitch{};
    void* host_ptr{};
    _qv_cl_mem* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clCreateImage3D {
    _qv_cl_context* context{};
    uint64_t flags{};
    const _cl_image_format* image_format{};
    size_t image_width{};
    size_t image_height{};
    size_t image_depth{};
    size_t image_row_pitch{};
    size_t image_slice_pitch{};
    void* host_ptr{};
    _qv_cl_mem* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clCreatePipe {
    uint64_t flags{};
    _qv_cl_context* context{};
    const intptr_t* properties{};
    _qv_cl_mem* result{};
    // Both 32-bit sizes share one 8-byte slot after result. error and pad1 follow, for a 48-byte
    // block.
    uint32_t pipe_packet_size{};
    uint32_t pipe_max_packets{};
    int32_t error{};
    uint32_t pad1{};
};

struct clRetainMemObject {
    _qv_cl_mem* memobj{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseMemObject {
    _qv_cl_mem* memobj{};
    int32_t result{};
    uint32_t pad1{};
};

struct clGetSupportedImageFormats {
    uint64_t flags{};
    _qv_cl_context* context{};
    _cl_image_format* image_formats{};
    uint32_t* num_image_formats{};
    int32_t result{};
    uint32_t image_type{};
    uint32_t num_entries{};
    uint32_t pad1{};
};

struct clGetMemObjectInfo {
    _qv_cl_mem* memobj{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clGetImageInfo {
    _qv_cl_mem* image{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clGetPipeInfo {
    _qv_cl_mem* pipe{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clSetMemObjectDestructorCallback {
    _qv_cl_mem* memobj{};
    mem_object_notify pfn_notify{};
    void* user_data{};
    int32_t result{};
    uint32_t pad1{};
};

struct clSVMAlloc {
    uint64_t flags{};
    _qv_cl_context* context{};
    size_t size{};
    void* result{};
    // alignment follows result rather than its prototype place, sharing a slot with pad1. The
    // 8-byte result receives the allocated pointer or null.
    uint32_t alignment{};
    uint32_t pad1{};
};

// Returns nothing, so the block has no result.
struct clSVMFree {
    // This block has neither a result nor an error member, so call_opencl takes the branch that
    // only calls the entry point and writes nothing back into the block.
    _qv_cl_context* context{};
    void* svm_pointer{};
};

struct clCreateSampler {
    _qv_cl_context* context{};
    // The three 32-bit values and error pack into offsets 8 to 23, which puts result at 24 and
    // makes a 32-byte block with no pad member.
    uint32_t normalized_coords{};
    uint32_t addressing_mode{};
    uint32_t filter_mode{};
    int32_t error{};
    _qv_cl_sampler* result{};
};

struct clCreateSamplerWithProperties {
    _qv_cl_context* context{};
    const uint64_t* sampler_properties{};
    _qv_cl_sampler* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clRetainSampler {
    _qv_cl_sampler* sampler{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseSampler {
    _qv_cl_sampler* sampler{};
    int32_t result{};
    uint32_t pad1{};
};

struct clGetSamplerInfo {
    _qv_cl_sampler* sampler{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

// Programs and kernels.

struct clCreateProgramWithSource {
    _qv_cl_context* context{};
    const char** strings{};
    const size_t* lengths{};
    _qv_cl_program* result{};
    int32_t error{};
    // count shares error's slot. OpenCL reads count entries from strings and, when lengths is
    // non-null, from lengths.
    uint32_t count{};
};

struct clCreateProgramWithBinary {
    _qv_cl_context* context{};
    _qv_cl_device_id* const* device_list{};
    const size_t* lengths{};
    const unsigned char** binaries{};
    // Out-array: OpenCL writes one status per device in device_list.
    int32_t* binary_status{};
    _qv_cl_program* result{};
    int32_t error{};
    uint32_t num_devices{};
};

struct clCreateProgramWithBuiltInKernels {
    _qv_cl_context* context{};
    _qv_cl_device_id* const* device_list{};
    const char* kernel_names{};
    _qv_cl_program* result{};
    int32_t error{};
    uint32_t num_devices{};
};

struct clCreateProgramWithIL {
    _qv_cl_context* context{};
    const void* il{};
    size_t length{};
    _qv_cl_program* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clRetainProgram {
    _qv_cl_program* program{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseProgram {
    _qv_cl_program* program{};
    int32_t result{};
    uint32_t pad1{};
};

struct clBuildProgram {
    _qv_cl_program* program{};
    _qv_cl_device_id* const* device_list{};
    const char* options{};
    // OpenCL may run this callback on the calling thread before the call returns. The callback may
    // itself make capability calls, and for OpenCL 1.0 devices call_capability takes a recursive
    // lock for that reason.
    program_notify pfn_notify{};
    void* user_data{};
    int32_t result{};
    uint32_t num_devices{};
};

struct clCompileProgram {
    _qv_cl_program* program{};
    _qv_cl_device_id* const* device_list{};
    const char* options{};
    // program handles inside an array map the same way as single ones: this becomes _cl_program*
    // const*.
    _qv_cl_program* const* input_headers{};
    const char** header_include_names{};
    program_notify pfn_notify{};
    void* user_data{};
    int32_t result{};
    uint32_t num_devices{};
    uint32_t num_input_headers{};
    uint32_t pad1{};
};

struct clLinkProgram {
    _qv_cl_context* context{};
    _qv_cl_device_id* const* device_list{};
    const char* options{};
    _qv_cl_program* const* input_programs{};
    program_notify pfn_notify{};
    // result lies between pfn_notify and user_data, away from error. Each field's place comes from
    // its fixed offset, not from its role.
    _qv_cl_program* result{};
    void* user_data{};
    int32_t error{};
    uint32_t num_devices{};
    uint32_t num_input_programs{};
    uint32_t pad1{};
};

struct clSetProgramReleaseCallback {
    _qv_cl_program* program{};
    program_notify pfn_notify{};
    void* user_data{};
    int32_t result{};
    uint32_t pad1{};
};

struct clSetProgramSpecializationConstant {
    _qv_cl_program* program{};
    uint32_t spec_id{};
    // Keeps spec_size on an 8-byte boundary, because spec_id is only 4 bytes wide.
    uint32_t pad1{};
    size_t spec_size{};
    const void* spec_value{};
    int32_t result{};
    uint32_t pad2{};
};

struct clGetProgramInfo {
    _qv_cl_program* program{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clGetProgramBuildInfo {
    _qv_cl_device_id* device{};
    _qv_cl_program* program{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clCreateKernel {
    _qv_cl_program* program{};
    const char* kernel_name{};
    _qv_cl_kernel* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clCreateKernelsInProgram {
    _qv_cl_program* program{};
    _qv_cl_kernel** kernels{};
    uint32_t* num_kernels_ret{};
    int32_t result{};
    uint32_t num_kernels{};
};

struct clCloneKernel {
    _qv_cl_kernel* source_kernel{};
    _qv_cl_kernel* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clRetainKernel {
    _qv_cl_kernel* kernel{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseKernel {
    _qv_cl_kernel* kernel{};
    int32_t result{};
    uint32_t pad1{};
};

struct clSetKernelArg {
    _qv_cl_kernel* kernel{};
    size_t arg_size{};
    const void* arg_value{};
    int32_t result{};
    // arg_index shares result's slot, giving a 32-byte block: kernel 0, arg_size 8, arg_value 16,
    // result 24, arg_index 28.
    uint32_t arg_index{};
};

struct clSetKernelArgSVMPointer {
    _qv_cl_kernel* kernel{};
    const void* arg_value{};
    int32_t result{};
    uint32_t arg_index{};
};

struct clSetKernelExecInfo {
    _qv_cl_kernel* kernel{};
    size_t param_value_size{};
    const void* param_value{};
    int32_t result{};
    uint32_t param_name{};
};

struct clGetKernelInfo {
    _qv_cl_kernel* kernel{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clGetKernelArgInfo {
    _qv_cl_kernel* kernel{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    // Spelled as OpenCL spells this parameter.
    uint32_t arg_indx{};
    uint32_t param_name{};
    uint32_t pad1{};
};

struct clGetKernelWorkGroupInfo {
    _qv_cl_device_id* device{};
    _qv_cl_kernel* kernel{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clGetKernelSubGroupInfo {
    _qv_cl_kernel* kernel{};
    _qv_cl_device_id* device{};
    // param_name is read before the sizes and is padded to 8 bytes so the size_t that follows
    // stays aligned.
    uint32_t param_name{};
    uint32_t pad1{};
    size_t input_value_size{};
    const void* input_value{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t pad2{};
};

// Events and memory commands.

struct clWaitForEvents {
    _qv_cl_event* const* event_list{};
    // num_events shares result's slot, so this block is 16 bytes.
    int32_t result{};
    uint32_t num_events{};
};

struct clGetEventInfo {
    _qv_cl_event* event{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clCreateUserEvent {
    _qv_cl_context* context{};
    _qv_cl_event* result{};
    int32_t error{};
    uint32_t pad1{};
};

struct clRetainEvent {
    _qv_cl_event* event{};
    int32_t result{};
    uint32_t pad1{};
};

struct clReleaseEvent {
    _qv_cl_event* event{};
    int32_t result{};
    uint32_t pad1{};
};

struct clSetUserEventStatus {
    _qv_cl_event* event{};
    // Two 4-byte values fill the slot after the handle, so the block is 16 bytes and needs no pad
    // member.
    int32_t execution_status{};
    int32_t result{};
};

struct clSetEventCallback {
    _qv_cl_event* event{};
    event_notify pfn_notify{};
    void* user_data{};
    int32_t result{};
    // command_exec_callback_type is signed, matching OpenCL's cl_int, and sits where other blocks
    // keep a pad.
    int32_t command_exec_callback_type{};
};

struct clGetEventProfilingInfo {
    _qv_cl_event* event{};
    size_t param_value_size{};
    void* param_value{};
    size_t* param_value_size_ret{};
    int32_t result{};
    uint32_t param_name{};
};

struct clEnqueueReadBuffer {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* buffer{};
    size_t offset{};
    size_t size{};
    void* ptr{};
    _qv_cl_event* const* event_wait_list{};
    // Out-parameter: this maps to _cl_event**, OpenCL's cl_event*, where OpenCL writes the handle
    // of the new command's event. The wait list above is only read.
    _qv_cl_event** event{};
    // Offsets in this block: seven 8-byte fields at 0 to 48, then result 56, blocking_read 60,
    // num_events_in_wait_list 64 and pad1 68, for 72 bytes.
    int32_t result{};
    // A 32-bit flag passed as OpenCL's 32-bit boolean.
    uint32_t blocking_read{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueReadBufferRect {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* buffer{};
    const size_t* buffer_offset{};
    const size_t* host_offset{};
    const size_t* region{};
    size_t buffer_row_pitch{};
    size_t buffer_slice_pitch{};
    size_t host_row_pitch{};
    size_t host_slice_pitch{};
    void* ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t blocking_read{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueWriteBuffer {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* buffer{};
    size_t offset{};
    size_t size{};
    const void* ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t blocking_write{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueWriteBufferRect {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* buffer{};
    const size_t* buffer_offset{};
    const size_t* host_offset{};
    const size_t* region{};
    size_t buffer_row_pitch{};
    size_t buffer_slice_pitch{};
    size_t host_row_pitch{};
    size_t host_slice_pitch{};
    const void* ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t blocking_write{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueFillBuffer {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* buffer{};
    const void* pattern{};
    size_t pattern_size{};
    size_t offset{};
    size_t size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    // With no pad, num_events_in_wait_list fills result's slot. Eight 8-byte fields plus this slot
    // make 72 bytes.
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueCopyBuffer {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* src_buffer{};
    _qv_cl_mem* dst_buffer{};
    size_t src_offset{};
    size_t dst_offset{};
    size_t size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueCopyBufferRect {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* src_buffer{};
    _qv_cl_mem* dst_buffer{};
    const size_t* src_origin{};
    const size_t* dst_origin{};
    const size_t* region{};
    size_t src_row_pitch{};
    size_t src_slice_pitch{};
    size_t dst_row_pitch{};
    size_t dst_slice_pitch{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueReadImage {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* image{};
    const size_t* origin{};
    const size_t* region{};
    size_t row_pitch{};
    size_t slice_pitch{};
    void* ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t blocking_read{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueWriteImage {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* image{};
    const size_t* origin{};
    const size_t* region{};
    size_t input_row_pitch{};
    size_t input_slice_pitch{};
    const void* ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t blocking_write{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueFillImage {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* image{};
    const void* fill_color{};
    const size_t* origin{};
    const size_t* region{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueCopyImage {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* src_image{};
    _qv_cl_mem* dst_image{};
    const size_t* src_origin{};
    const size_t* dst_origin{};
    const size_t* region{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueCopyImageToBuffer {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* src_image{};
    _qv_cl_mem* dst_buffer{};
    const size_t* src_origin{};
    const size_t* region{};
    size_t dst_offset{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueCopyBufferToImage {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* src_buffer{};
    _qv_cl_mem* dst_image{};
    size_t src_offset{};
    const size_t* dst_origin{};
    const size_t* region{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueMapBuffer {
    uint64_t map_flags{};
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* buffer{};
    size_t offset{};
    size_t size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    // Receives the host pointer to the mapped region. OpenCL reports failure through error, whose
    // address the adapter passes as errcode_ret.
    void* result{};
    int32_t error{};
    uint32_t blocking_map{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueMapImage {
    uint64_t map_flags{};
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* image{};
    const size_t* origin{};
    const size_t* region{};
    // Out-pointers: OpenCL writes the row and slice pitch of the mapped region.
    size_t* image_row_pitch{};
    size_t* image_slice_pitch{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    void* result{};
    int32_t error{};
    uint32_t blocking_map{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueUnmapMemObject {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* memobj{};
    void* mapped_ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueMigrateMemObjects {
    // flags is at offset 0, ahead of the queue, as with the map blocks' map_flags.
    uint64_t flags{};
    _qv_cl_command_queue* command_queue{};
    _qv_cl_mem* const* mem_objects{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_mem_objects{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

// Kernel, synchronisation and shared-virtual-memory commands.

struct clEnqueueNDRangeKernel {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_kernel* kernel{};
    const size_t* global_work_offset{};
    const size_t* global_work_size{};
    const size_t* local_work_size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    // work_dim gives the length of each of the three work-size arrays above. A null array is
    // passed on to OpenCL as is.
    uint32_t work_dim{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueTask {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_kernel* kernel{};
    // num_events_in_wait_list is placed right after the kernel here, unlike the other enqueue
    // blocks, padded so the wait list lands at 24.
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t pad2{};
};

struct clEnqueueNativeKernel {
    _qv_cl_command_queue* command_queue{};
    // This function type holds no handles, so it is passed to OpenCL unchanged.
    native_kernel_function user_func{};
    void* args{};
    size_t cb_args{};
    _qv_cl_mem* const* mem_list{};
    const void** args_mem_loc{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_mem_objects{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueMarker {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t pad1{};
};

struct clEnqueueBarrier {
    _qv_cl_command_queue* command_queue{};
    int32_t result{};
    uint32_t pad1{};
};

struct clEnqueueWaitForEvents {
    _qv_cl_command_queue* command_queue{};
    uint32_t num_events{};
    uint32_t pad1{};
    _qv_cl_event* const* event_list{};
    int32_t result{};
    // pad2 rounds the block to 32 bytes, a multiple of the 8-byte alignment the layout check
    // requires.
    uint32_t pad2{};
};

struct clEnqueueMarkerWithWaitList {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueBarrierWithWaitList {
    _qv_cl_command_queue* command_queue{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueSVMFree {
    _qv_cl_command_queue* command_queue{};
    void** svm_pointers{};
    // This maps to a callback taking _cl_command_queue*, so OpenCL calls it with its own queue
    // handle, which the callback sees as libqv's opaque type.
    svm_free_notify pfn_free_func{};
    void* user_data{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_svm_pointers{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueSVMMemcpy {
    _qv_cl_command_queue* command_queue{};
    void* dst_ptr{};
    const void* src_ptr{};
    size_t size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    // A 32-bit flag that shares result's slot, followed by the wait-list count and a pad.
    uint32_t blocking_copy{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueSVMMemFill {
    _qv_cl_command_queue* command_queue{};
    void* svm_ptr{};
    const void* pattern{};
    size_t pattern_size{};
    size_t size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueSVMMap {
    _qv_cl_command_queue* command_queue{};
    uint64_t flags{};
    void* svm_ptr{};
    size_t size{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t blocking_map{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad1{};
};

struct clEnqueueSVMUnmap {
    _qv_cl_command_queue* command_queue{};
    void* svm_ptr{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    uint32_t num_events_in_wait_list{};
};

struct clEnqueueSVMMigrateMem {
    _qv_cl_command_queue* command_queue{};
    uint32_t num_svm_pointers{};
    uint32_t pad1{};
    const void** svm_pointers{};
    const size_t* sizes{};
    uint64_t flags{};
    uint32_t num_events_in_wait_list{};
    uint32_t pad2{};
    _qv_cl_event* const* event_wait_list{};
    _qv_cl_event** event{};
    int32_t result{};
    // Offsets in this block: queue 0, num_svm_pointers 8, pad1 12, svm_pointers 16, sizes 24,
    // flags 32, num_events_in_wait_list 40, pad2 44, wait list 48, event 56, result 64 and pad3
    // 68, for 72 bytes.
    uint32_t pad3{};
};

}  // namespace qv::argument_blocks
