/* libqv: the capability library, the only component that opens the OpenCL ICD loader.
 *
 * Usable from C99 and C++. Clients ask for the interface version, list the devices libqv
 * serves, find the capability node of the OpenCL version they speak, open a call handle and
 * run numbered OpenCL calls (capability calls) whose arguments travel in argument blocks
 * (see libqv_argument_blocks.h). */
#ifndef LIBQV_H
#define LIBQV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QV_BUILDING_LIBRARY)
#define QV_API __attribute__((visibility("default")))
#else
#define QV_API
#endif

/* Status of every implemented function except qv_version and qv_close_call_handle. */
typedef int32_t qv_status;
#define QV_SUCCESS ((qv_status)0)
#define QV_UNRECOVERABLE_ERROR ((qv_status)-1)
#define QV_INVALID_COMMAND_ID ((qv_status)-2)

#define QV_INTERFACE_VERSION UINT64_C(0x8000000000000000)

/* Capability types: a device has exactly one, its OpenCL version. */
typedef uint64_t qv_capability_type;
#define QV_CAPABILITY_OPENCL_1_0 UINT64_C(1)
#define QV_CAPABILITY_OPENCL_1_1 UINT64_C(2)
#define QV_CAPABILITY_OPENCL_1_2 UINT64_C(3)
#define QV_CAPABILITY_OPENCL_2_0 UINT64_C(4)
#define QV_CAPABILITY_OPENCL_2_1 UINT64_C(5)
#define QV_CAPABILITY_OPENCL_2_2 UINT64_C(6)

/* The only parameter qv_get_capability_node_info answers. */
#define QV_NODE_INFO_CAPABILITY_TYPE UINT64_C(1)

/* Device numbers start at 1; node numbers equal the device's platform number. */
typedef uint64_t qv_device_number;
typedef uint64_t qv_node_number;

/* Never created by libqv: error out-parameters receive null. */
typedef struct qv_error_record qv_error_record;

/* The OpenCL installation's own handles, passed through unchanged. */
typedef struct _qv_cl_platform_id _qv_cl_platform_id;
typedef struct _qv_cl_device_id _qv_cl_device_id;
typedef struct _qv_cl_context _qv_cl_context;
typedef struct _qv_cl_command_queue _qv_cl_command_queue;
typedef struct _qv_cl_mem _qv_cl_mem;
typedef struct _qv_cl_program _qv_cl_program;
typedef struct _qv_cl_kernel _qv_cl_kernel;
typedef struct _qv_cl_event _qv_cl_event;
typedef struct _qv_cl_sampler _qv_cl_sampler;

/* Made by qv_create_call_handle, freed only by qv_close_call_handle. */
typedef struct qv_call_handle {
    _qv_cl_device_id* cl_device;
    uint64_t device_number;
} qv_call_handle;

QV_API uint64_t qv_version(void);
QV_API qv_status qv_get_root_devices(uint64_t capacity, qv_device_number* devices, uint64_t* count,
                                     qv_error_record** error);
QV_API qv_status qv_get_root_capability_nodes(qv_device_number device, uint64_t capacity,
                                              qv_node_number* nodes, uint64_t* count,
                                              qv_error_record** error);
QV_API qv_status qv_find_capability_nodes(qv_device_number device, qv_capability_type type,
                                          uint64_t capacity, qv_node_number* nodes, uint64_t* count,
                                          qv_error_record** error);
QV_API qv_status qv_get_capability_node_info(qv_device_number device, qv_node_number node,
                                             uint64_t param, uint64_t size, void* value,
                                             uint64_t* size_returned, qv_error_record** error);
QV_API qv_status qv_create_call_handle(qv_device_number device, qv_node_number node,
                                       qv_call_handle** handle, qv_error_record** error);
QV_API void qv_close_call_handle(qv_call_handle* handle);
QV_API qv_status qv_call_capability(qv_call_handle* handle, uint64_t command_id, void* block,
                                    qv_error_record** error);

/* Reserved for later interface versions: each logs ": unimplemented", stores zero through
 * its out-parameters and succeeds. */
QV_API qv_status qv_management_call(uint64_t command, void* argument, uint64_t* result);
QV_API qv_status qv_get_device_info(qv_device_number device, uint64_t param, uint64_t size,
                                    void* value, uint64_t* size_returned, qv_error_record** error);
QV_API qv_status qv_get_device_children(qv_device_number device, uint64_t capacity,
                                        qv_device_number* children, uint64_t* count,
                                        qv_error_record** error);
QV_API qv_status qv_get_device_parents(qv_device_number device, uint64_t capacity,
                                       qv_device_number* parents, uint64_t* count,
                                       qv_error_record** error);
QV_API qv_status qv_get_capability_info(qv_capability_type type, uint64_t param, uint64_t size,
                                        void* value, uint64_t* size_returned,
                                        qv_error_record** error);
QV_API qv_status qv_get_capability_node_children(qv_device_number device, qv_node_number node,
                                                 uint64_t capacity, qv_node_number* children,
                                                 uint64_t* count, qv_error_record** error);
QV_API qv_status qv_get_capability_node_parents(qv_device_number device, qv_node_number node,
                                                uint64_t capacity, qv_node_number* parents,
                                                uint64_t* count, qv_error_record** error);
QV_API qv_status qv_get_error_info(qv_error_record* record, uint64_t param, uint64_t size,
                                   void* value, uint64_t* size_returned);
QV_API qv_status qv_get_implementation_info(qv_device_number device, qv_node_number node,
                                            uint64_t param, uint64_t size, void* value,
                                            uint64_t* size_returned, qv_error_record** error);
QV_API void qv_free_error(qv_error_record* record);

#ifdef __cplusplus
} /* extern "C" */

/* Value types the binding builds from the discovery results. */
namespace qv {

struct device {
    uint64_t number;
};

struct capability {
    uint64_t type;
};

struct capability_node {
    qv::device device;
    uint64_t node;
};

static_assert(sizeof(device) == 8 && sizeof(capability) == 8 && sizeof(capability_node) == 16,
              "the qv value types have fixed widths");

}  // namespace qv
#endif

#endif /* LIBQV_H */
