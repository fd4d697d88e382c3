/* A C99 client of libqv: the public header compiles as strict C and the exported functions
 * link and answer. */
#include "libqv.h"

#include <stddef.h>

int main(void) {
    uint64_t count = 1;
    qv_error_record* error = NULL;
    qv_call_handle* handle = NULL;
    if (qv_version() != QV_INTERFACE_VERSION)
        return 1;
    if (qv_get_device_info(1, 0, 0, NULL, &count, &error) != QV_SUCCESS || count != 0)
        return 2;
    if (qv_get_root_devices(0, NULL, &count, NULL) != QV_SUCCESS)
        return 3;
    if (qv_create_call_handle(count + 1, 0, &handle, &error) != QV_UNRECOVERABLE_ERROR ||
        handle != NULL)
        return 4;
    qv_close_call_handle(handle);
    return sizeof(qv_call_handle) == 16 ? 0 : 5;
}
