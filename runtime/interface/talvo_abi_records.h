/* The plain records the runtime's C interface exchanges with applications. Every field is a
 * 64-bit word at a fixed offset, in the machine's byte order. Records the runtime hands out are
 * allocated with malloc and freed by the runtime's own free and release functions; records an
 * application passes in are only read during the call. C99 and C++. */
#ifndef NORVEL_TALVO_ABI_RECORDS_H
#define NORVEL_TALVO_ABI_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles. */
typedef struct talvo_abi_device_s talvo_abi_device_s;
typedef struct talvo_abi_program_s talvo_abi_program_s;
typedef struct talvo_abi_kernel_s talvo_abi_kernel_s;
typedef struct talvo_abi_memory_s talvo_abi_memory_s;
typedef struct talvo_abi_error_s talvo_abi_error_s;
typedef struct talvo_abi_future_s talvo_abi_future_s;

/* One node of an object's property tree. The strings and the data belong to the runtime and
 * stay valid until the record is freed; the record keeps the node's object alive. */
typedef struct talvo_abi_property_s {
    uint64_t reserved;         /* always 0 */
    const char* distinct_name; /* the last name of the node's path, "ROOT" at the top */
    const char* friendly_name;
    const char* description;
    uint64_t has_data;     /* 1 when the node carries values */
    int64_t data_type;     /* data-type code of the values; -1 without values */
    uint64_t num_elements; /* number of values; 0 without values */
    const void* data;      /* the values; for strings an array of const char*; may be NULL */
} talvo_abi_property_s;

/* Every device of the library, in its order; each handle is new and released by itself. */
typedef struct talvo_abi_device_array_s {
    uint64_t count;
    talvo_abi_device_s** devices; /* NULL when count is 0 */
} talvo_abi_device_array_s;

/* Children of a property; each record is freed by itself. */
typedef struct talvo_abi_property_array_s {
    uint64_t count;
    talvo_abi_property_s** properties; /* NULL when count is 0 */
} talvo_abi_property_array_s;

/* What loading device IR gives back; the program handle is released by itself. */
typedef struct talvo_abi_build_result_s {
    talvo_abi_program_s* program;
    char* build_log; /* NUL-terminated; NULL when the log is empty */
    uint64_t success;
} talvo_abi_build_result_s;

/* Kinds of kernel argument. */
enum {
    TALVO_ABI_KERNEL_ARGUMENT_NULL = 0,
    TALVO_ABI_KERNEL_ARGUMENT_VALUE = 1,
    TALVO_ABI_KERNEL_ARGUMENT_MEMORY = 2,
    TALVO_ABI_KERNEL_ARGUMENT_LOCAL_MEMORY = 3
};

/* One kernel argument; its index is its position in the array of a call. */
typedef struct talvo_abi_kernel_argument_s {
    uint64_t kind;
    /* value and local memory: the data-type code; memory: the talvo_abi_memory_s pointer */
    uint64_t first_operand;
    /* value: the address of one element; local memory: the element count */
    uint64_t second_operand;
} talvo_abi_kernel_argument_s;

/* The value one SPIR-V specialization constant takes. */
typedef struct talvo_abi_specialization_constant_s {
    uint64_t id;
    uint64_t data_type;
    const void* value; /* one element of the data type */
} talvo_abi_specialization_constant_s;

/* Kinds of IR header. */
enum { TALVO_ABI_IR_HEADER_EMPTY = 1, TALVO_ABI_IR_HEADER_SPECIALIZATION_CONSTANTS = 2 };

/* What may come with device IR; a NULL header is an empty one. */
typedef struct talvo_abi_ir_header_s {
    uint64_t kind;
    const talvo_abi_specialization_constant_s* entries; /* read for kind 2 only */
    uint64_t count;                                     /* read for kind 2 only */
} talvo_abi_ir_header_s;

/* Kinds of property tree string. */
enum { TALVO_ABI_PROPERTY_TREE_TEXT = 1, TALVO_ABI_PROPERTY_TREE_XML = 2 };

/* How to render a property tree; every switch is on when not 0. XML reads only children. */
typedef struct talvo_abi_property_tree_string_format_s {
    uint64_t kind;
    uint64_t children;
    uint64_t name;
    uint64_t friendly_name;
    uint64_t type;
    uint64_t description;
    uint64_t value;
} talvo_abi_property_tree_string_format_s;

/* Kinds of launch range. */
enum {
    TALVO_ABI_LAUNCH_EXPLICIT = 1,
    TALVO_ABI_LAUNCH_MINIMUM_GLOBAL_SIZE = 2,
    TALVO_ABI_LAUNCH_WORK_GROUPS = 3,
    TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE = 4,
    TALVO_ABI_LAUNCH_WORK_GROUPS_PER_COMPUTE_UNIT = 5,
    TALVO_ABI_LAUNCH_ONE_WORK_GROUP_PER_COMPUTE_UNIT = 6
};

/* How a kernel call spreads its work: words[0] is the kind, the words after it depend on the
 * kind and only those are read, so a shorter record is fine; three-word groups hold
 * dimensions 0, 1 and 2. */
typedef struct talvo_abi_launch_range_s {
    uint64_t words[11];
} talvo_abi_launch_range_s;

#ifdef __cplusplus
}
#endif

#endif /* NORVEL_TALVO_ABI_RECORDS_H */
