/* The runtime at work through its C interface: on every device it serves, loads a small kernel,
 * writes numbers in, runs the kernel over them and reads the result back, then says per device
 * what ran and whether the values are right. Exits 1 unless every device got the right values,
 * and when there was no device at all. */
#include <stdio.h>
#include <string.h>

#include "talvo_abi.h"

#define COUNT 4096

enum { TYPE_UINT32 = 7, IR_SOURCE = 1 };

static const char* const source =
    "__kernel void square_plus(__global uint* data, uint amount) {\n"
    "    size_t i = get_global_id(0);\n"
    "    data[i] = data[i] * data[i] + amount;\n"
    "}\n";

/* The text of a node below the device's ROOT, e.g. OPENCL then CL_DEVICE_NAME. */
static void device_text(talvo_abi_device_s* device, const char* group, const char* name, char* text,
                        size_t size) {
    talvo_abi_property_s* root = NULL;
    talvo_abi_property_s* parent = NULL;
    talvo_abi_property_s* node = NULL;
    snprintf(text, size, "?");
    if (talvo_abi_get_device_root_property(NULL, device, &root, NULL) == 0 &&
        talvo_abi_get_child_property_by_name(NULL, root, group, &parent, NULL) == 0 &&
        talvo_abi_get_child_property_by_name(NULL, parent, name, &node, NULL) == 0 &&
        node->num_elements == 1)
        snprintf(text, size, "%s", ((const char* const*)node->data)[0]);
    talvo_abi_free_property(NULL, node);
    talvo_abi_free_property(NULL, parent);
    talvo_abi_free_property(NULL, root);
}

static int wait_for(talvo_abi_future_s* future) {
    long code = -1;
    return talvo_abi_wait_future(NULL, future, &code, NULL, NULL) == 0 && code == 0;
}

/* Runs the kernel over COUNT numbers on the device; 1 when every value came back right. */
static int run_on(talvo_abi_device_s* device, const char** failed_step) {
    static uint32_t numbers[COUNT];
    static uint32_t result[COUNT];
    const uint32_t amount = 5;
    talvo_abi_build_result_s* build = NULL;
    talvo_abi_kernel_s* kernel = NULL;
    talvo_abi_memory_s* memory = NULL;
    talvo_abi_future_s* future = NULL;
    talvo_abi_kernel_argument_s arguments[2] = {{TALVO_ABI_KERNEL_ARGUMENT_MEMORY, 0, 0},
                                                {TALVO_ABI_KERNEL_ARGUMENT_VALUE, TYPE_UINT32, 0}};
    talvo_abi_launch_range_s range;
    int right = 0;
    int i;

    for (i = 0; i < COUNT; ++i)
        numbers[i] = (uint32_t)i;
    memset(&range, 0, sizeof range);
    range.words[0] = TALVO_ABI_LAUNCH_MINIMUM_GLOBAL_SIZE;
    range.words[1] = 1;
    range.words[2] = COUNT;

    *failed_step = "load";
    if (talvo_abi_load_device_ir(NULL, device, NULL, IR_SOURCE, source, strlen(source), "", "demo",
                                 &build, NULL) != 0 ||
        !build->success)
        goto done;
    *failed_step = "kernel";
    if (talvo_abi_get_kernel(NULL, build->program, "square_plus", &kernel, NULL) != 0)
        goto done;
    *failed_step = "allocate";
    if (talvo_abi_memory_allocate_typed(NULL, "numbers", TYPE_UINT32, COUNT, &memory, NULL) != 0)
        goto done;
    *failed_step = "write";
    if (talvo_abi_async_write_memory(NULL, memory, 0, COUNT, numbers, &future, NULL) != 0 ||
        !wait_for(future))
        goto done;
    *failed_step = "kernel call";
    arguments[0].first_operand = (uint64_t)(uintptr_t)memory;
    arguments[1].second_operand = (uint64_t)(uintptr_t)&amount;
    if (talvo_abi_kernel_call(NULL, kernel, arguments, 2, &range, NULL) != 0)
        goto done;
    *failed_step = "read";
    if (talvo_abi_async_read_memory(NULL, memory, 0, COUNT, result, &future, NULL) != 0 ||
        !wait_for(future))
        goto done;
    *failed_step = NULL;
    right = 1;
    for (i = 0; i < COUNT; ++i)
        right = right && result[i] == (uint32_t)i * (uint32_t)i + amount;

done:
    if (memory != NULL)
        talvo_abi_release_memory(NULL, memory);
    if (kernel != NULL)
        talvo_abi_release_kernel(NULL, kernel);
    if (build != NULL) {
        if (build->program != NULL)
            talvo_abi_release_program(NULL, build->program);
        talvo_abi_free_build_result(NULL, build);
    }
    return right;
}

int main(void) {
    talvo_abi_device_array_s* devices = NULL;
    uint64_t d;
    int all_right = 1;

    if (talvo_abi_get_devices(NULL, &devices, NULL) != 0) {
        fprintf(stderr, "The runtime could not list its devices.\n");
        return 1;
    }
    /* Running on nothing is no success. Why no device was served is in libqv's log. */
    if (devices->count == 0) {
        fprintf(stderr,
                "The runtime serves no OpenCL device (QV_LOG_LEVEL=warn QV_LOG_TARGET=console "
                "shows why).\n");
        talvo_abi_free_device_array(NULL, devices);
        return 1;
    }
    for (d = 0; d < devices->count; ++d) {
        char name[256];
        char version[256];
        const char* failed_step = NULL;
        int right;
        device_text(devices->devices[d], "OPENCL", "CL_DEVICE_NAME", name, sizeof name);
        device_text(devices->devices[d], "OPENCL", "CL_DEVICE_VERSION", version, sizeof version);
        right = run_on(devices->devices[d], &failed_step);
        if (failed_step != NULL)
            printf("device %llu (%s, %s): the %s step failed\n", (unsigned long long)(d + 1), name,
                   version, failed_step);
        else
            printf("device %llu (%s, %s): square_plus over %d numbers: values %s\n",
                   (unsigned long long)(d + 1), name, version, COUNT, right ? "right" : "WRONG");
        all_right = all_right && right;
        talvo_abi_release_device(NULL, devices->devices[d]);
    }
    talvo_abi_free_device_array(NULL, devices);
    return all_right ? 0 : 1;
}
