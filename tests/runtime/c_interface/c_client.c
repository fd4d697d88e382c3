/* A small application of the C interface, built as C99 and as C++ and linked to
 * libnorvel-talvo alone: it loads kernels on the first device, moves data in and out, runs
 * them over every kind of launch range and releases everything it was given. Its argument is
 * the OpenCL version the device presents ("1.0" refuses a launch offset). The device answers
 * 3 compute units (the test layer's config). Exit status 0 when every check held. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "interface/talvo_abi.h"

/* Must match the compute units the test layer's config gives the device; the per-compute-unit
   launch expectations multiply by it. */
#define COMPUTE_UNITS 3
#define NUMBER_COUNT 1024
#define GRID_SIDE 100

/* Element-type and IR-kind codes handed to the interface as they stand. */
enum { TYPE_UINT32 = 7, TYPE_UINT64 = 9, IR_SOURCE = 1 };

/* add_amount adds to every element. sizes writes ten values from the single work item at the
   offset. mark sets only the cells inside width by height, so extra items from a rounded-up range
   do nothing. */
static const char* const kernel_source =
    "__kernel void add_amount(__global uint* data, uint amount) {\n"
    "    data[get_global_id(0)] += amount;\n"
    "}\n"
    "__kernel void sizes(__global ulong* out) {\n"
    "    if (get_global_id(0) != get_global_offset(0) || get_global_id(1) != get_global_offset(1)\n"
    "        || get_global_id(2) != get_global_offset(2))\n"
    "        return;\n"
    "    out[0] = get_work_dim();\n"
    "    for (uint d = 0; d < 3; ++d) {\n"
    "        out[1 + d] = get_global_size(d);\n"
    "        out[4 + d] = get_local_size(d);\n"
    "        out[7 + d] = get_global_offset(d);\n"
    "    }\n"
    "}\n"
    "__kernel void mark(__global uint* grid, uint width, uint height) {\n"
    "    size_t x = get_global_id(0), y = get_global_id(1);\n"
    "    if (x < width && y < height)\n"
    "        grid[y * width + x] = 1;\n"
    "}\n";

static int failures = 0;

/* Records the failed expression and its line, then carries on, so one run reports every failing
   check. */
#define CHECK(condition) check((condition) ? 1 : 0, #condition, __LINE__)

static void check(int held, const char* text, int line) {
    if (!held) {
        fprintf(stderr, "line %d: %s\n", line, text);
        ++failures;
    }
}

static talvo_abi_kernel_argument_s memory_argument(talvo_abi_memory_s* memory) {
    talvo_abi_kernel_argument_s argument = {TALVO_ABI_KERNEL_ARGUMENT_MEMORY, 0, 0};
    /* The memory handle travels in first_operand. A value argument instead carries a pointer to
       the value in second_operand, so that value must stay alive until the call returns. */
    argument.first_operand = (uint64_t)(uintptr_t)memory;
    return argument;
}

static talvo_abi_kernel_argument_s uint_argument(const uint32_t* value) {
    talvo_abi_kernel_argument_s argument = {TALVO_ABI_KERNEL_ARGUMENT_VALUE, TYPE_UINT32, 0};
    argument.second_operand = (uint64_t)(uintptr_t)value;
    return argument;
}

/* Waits on the future of a read or write; 1 when the request succeeded. */
static int waited(talvo_abi_future_s* future) {
    /* Starts at -100 so a code the wait never writes counts as a failure. */
    long code = -100;
    talvo_abi_error_s* error = NULL;
    return talvo_abi_wait_future(NULL, future, &code, &error, NULL) == 0 && code == 0 &&
           error == NULL;
}

static int read_back(talvo_abi_memory_s* memory, uint64_t count, void* destination) {
    talvo_abi_future_s* future = NULL;
    return talvo_abi_async_read_memory(NULL, memory, 0, count, destination, &future, NULL) == 0 &&
           waited(future);
}

static int write_in(talvo_abi_memory_s* memory, uint64_t count, const void* source) {
    talvo_abi_future_s* future = NULL;
    return talvo_abi_async_write_memory(NULL, memory, 0, count, source, &future, NULL) == 0 &&
           waited(future);
}

/* Fills words 0 to 5 and zeroes the rest. The explicit kind sets words 6 to 10 itself afterwards. */
static talvo_abi_launch_range_s launch(uint64_t w0, uint64_t w1, uint64_t w2, uint64_t w3,
                                       uint64_t w4, uint64_t w5) {
    talvo_abi_launch_range_s range;
    memset(&range, 0, sizeof range);
    range.words[0] = w0;
    range.words[1] = w1;
    range.words[2] = w2;
    range.words[3] = w3;
    range.words[4] = w4;
    range.words[5] = w5;
    return range;
}

/* What the sizes kernel saw: work dimension, then global size, local size and offset, each
 * over three dimensions. */
typedef struct observed_launch {
    uint64_t values[10];
} observed_launch;

static observed_launch observe(talvo_abi_kernel_s* sizes, talvo_abi_memory_s* out,
                               const talvo_abi_launch_range_s* range) {
    const uint64_t zero = 0;
    talvo_abi_kernel_argument_s argument = memory_argument(out);
    observed_launch seen;
    memset(&seen, 0, sizeof seen);
    /* Zeroes all ten values first, so values left from the previous launch cannot pass as this
       launch's. */
    CHECK(talvo_abi_fill_memory(NULL, out, &zero, 0, 10, NULL) == 0);
    CHECK(talvo_abi_kernel_call(NULL, sizes, &argument, 1, range, NULL) == 0);
    CHECK(read_back(out, 10, seen.values));
    return seen;
}

static void expect_launch(const observed_launch* seen, uint64_t dimension, uint64_t g0, uint64_t g1,
                          uint64_t g2, uint64_t l0, uint64_t l1, uint64_t l2, int line) {
    const uint64_t expected[7] = {dimension, g0, g1, g2, l0, l1, l2};
    int i;
    for (i = 0; i < 7; ++i) {
        if (seen->values[i] != expected[i]) {
            fprintf(stderr, "line %d: launch value %d is %llu, expected %llu\n", line, i,
                    (unsigned long long)seen->values[i], (unsigned long long)expected[i]);
            ++failures;
        }
    }
}

/* Rounds up to a multiple of local, and never below one group. For example, 100 with local 8 gives
   104, and 3 with local 8 gives 8. */
static uint64_t round_up(uint64_t size, uint64_t local) {
    if (size < local)
        size = local;
    return (size + local - 1) / local * local;
}

/* Counts up to the largest root whose square fits: 64 gives 8, 10 gives 3. */
static uint64_t integer_square_root(uint64_t value) {
    uint64_t root = 0;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return root;
}

static void check_launch_kinds(talvo_abi_kernel_s* sizes, talvo_abi_memory_s* out,
                               int offsets_allowed) {
    const uint64_t offset = offsets_allowed ? 1 : 0;
    talvo_abi_launch_range_s range;
    observed_launch seen;
    uint64_t local;
    uint64_t side;

    /* Words: kind, 2 dimensions, offsets (offset, 2*offset, 0), then global 64, 32, 1 and local 8,
       8, 1. Words 7 to 9 of the result echo the offsets. */
    range = launch(TALVO_ABI_LAUNCH_EXPLICIT, 2, offset, 2 * offset, 0, 64);
    range.words[6] = 32;
    range.words[7] = 1;
    range.words[8] = 8;
    range.words[9] = 8;
    range.words[10] = 1;
    seen = observe(sizes, out, &range);
    expect_launch(&seen, 2, 64, 32, 1, 8, 8, 1, __LINE__);
    CHECK(seen.values[7] == offset && seen.values[8] == 2 * offset && seen.values[9] == 0);

    /* The kernel's own choice of local size, seen through kind 3. */
    range = launch(TALVO_ABI_LAUNCH_WORK_GROUPS, 4, 0, 0, 0, 0);
    seen = observe(sizes, out, &range);
    local = seen.values[4];
    CHECK(local > 0);
    expect_launch(&seen, 1, 4 * local, 1, 1, local, 1, 1, __LINE__);

    range = launch(TALVO_ABI_LAUNCH_MINIMUM_GLOBAL_SIZE, 1, 100, 0, 0, 0);
    seen = observe(sizes, out, &range);
    expect_launch(&seen, 1, round_up(100, local), 1, 1, local, 1, 1, __LINE__);

    /* In two dimensions the expected local side is the integer square root of the one-dimensional
       local size. For example, local 64 gives an 8 by 8 group and a 104 by 104 global size. */
    side = integer_square_root(local);
    range = launch(TALVO_ABI_LAUNCH_MINIMUM_GLOBAL_SIZE, 2, GRID_SIDE, GRID_SIDE, 0, 0);
    seen = observe(sizes, out, &range);
    expect_launch(&seen, 2, round_up(GRID_SIDE, side), round_up(GRID_SIDE, side), 1, side, side, 1,
                  __LINE__);

    /* Three groups per dimension with local sizes 8, 4, 2 give a global size of 24, 12, 6. */
    range = launch(TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE, 3, 3, 8, 4, 2);
    seen = observe(sizes, out, &range);
    expect_launch(&seen, 3, 24, 12, 6, 8, 4, 2, __LINE__);

    /* Two groups on each of 3 compute units: global = local * 2 * 3. */
    range = launch(TALVO_ABI_LAUNCH_WORK_GROUPS_PER_COMPUTE_UNIT, 2, 0, 0, 0, 0);
    seen = observe(sizes, out, &range);
    expect_launch(&seen, 1, local * 2 * COMPUTE_UNITS, 1, 1, local, 1, 1, __LINE__);

    /* Local sizes 4, 2, 1 times 3 compute units give a global size of 12, 6, 3; the 99 does not
       enter the expectation. */
    range = launch(TALVO_ABI_LAUNCH_ONE_WORK_GROUP_PER_COMPUTE_UNIT, 3, 99, 4, 2, 1);
    seen = observe(sizes, out, &range);
    expect_launch(&seen, 3, 4 * COMPUTE_UNITS, 2 * COMPUTE_UNITS, COMPUTE_UNITS, 4, 2, 1, __LINE__);
}

/* Input in, one kernel call, result out; then a copy of it. */
static void check_values(talvo_abi_kernel_s* add_amount) {
    /* Static, so the two 1024-element buffers stay off the stack. */
    static uint32_t numbers[NUMBER_COUNT];
    static uint32_t result[NUMBER_COUNT];
    const uint32_t amount = 7;
    talvo_abi_memory_s* memory = NULL;
    talvo_abi_memory_s* copy = NULL;
    talvo_abi_kernel_argument_s arguments[2];
    const talvo_abi_launch_range_s range =
        launch(TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE, 1, NUMBER_COUNT / 64, 64, 1, 1);
    int i;
    int right = 1;

    for (i = 0; i < NUMBER_COUNT; ++i)
        numbers[i] = (uint32_t)(i * 3);
    CHECK(talvo_abi_memory_allocate_typed(NULL, "numbers", TYPE_UINT32, NUMBER_COUNT, &memory,
                                          NULL) == 0);
    CHECK(talvo_abi_memory_allocate_typed(NULL, NULL, TYPE_UINT32, NUMBER_COUNT, &copy, NULL) == 0);
    CHECK(write_in(memory, NUMBER_COUNT, numbers));
    arguments[0] = memory_argument(memory);
    arguments[1] = uint_argument(&amount);
    CHECK(talvo_abi_kernel_call(NULL, add_amount, arguments, 2, &range, NULL) == 0);
    /* The data is read through the copy, so one comparison checks both the kernel and the copy. */
    CHECK(talvo_abi_copy_memory(NULL, memory, 0, copy, 0, NUMBER_COUNT, NULL) == 0);
    CHECK(read_back(copy, NUMBER_COUNT, result));
    for (i = 0; i < NUMBER_COUNT; ++i)
        right = right && result[i] == (uint32_t)(i * 3) + amount;
    CHECK(right);
    talvo_abi_release_memory(NULL, copy);
    talvo_abi_release_memory(NULL, memory);
}

/* A minimum global size that the local size does not divide still covers every item. */
static void check_grid_covered(talvo_abi_kernel_s* mark) {
    static uint32_t grid[GRID_SIDE * GRID_SIDE];
    const uint32_t zero = 0;
    const uint32_t side = GRID_SIDE;
    talvo_abi_memory_s* memory = NULL;
    talvo_abi_kernel_argument_s arguments[3];
    const talvo_abi_launch_range_s range =
        launch(TALVO_ABI_LAUNCH_MINIMUM_GLOBAL_SIZE, 2, GRID_SIDE, GRID_SIDE, 0, 0);
    int i;
    int covered = 1;

    CHECK(talvo_abi_memory_allocate_typed(NULL, "grid", TYPE_UINT32, GRID_SIDE * GRID_SIDE, &memory,
                                          NULL) == 0);
    CHECK(talvo_abi_fill_memory(NULL, memory, &zero, 0, GRID_SIDE * GRID_SIDE, NULL) == 0);
    arguments[0] = memory_argument(memory);
    arguments[1] = uint_argument(&side);
    arguments[2] = uint_argument(&side);
    CHECK(talvo_abi_kernel_call(NULL, mark, arguments, 3, &range, NULL) == 0);
    CHECK(read_back(memory, GRID_SIDE * GRID_SIDE, grid));
    for (i = 0; i < GRID_SIDE * GRID_SIDE; ++i)
        covered = covered && grid[i] == 1;
    CHECK(covered);
    talvo_abi_release_memory(NULL, memory);
}

int main(int argc, char** argv) {
    talvo_abi_device_array_s* devices = NULL;
    talvo_abi_build_result_s* build = NULL;
    talvo_abi_kernel_s* add_amount = NULL;
    talvo_abi_kernel_s* sizes = NULL;
    talvo_abi_kernel_s* mark = NULL;
    talvo_abi_memory_s* out = NULL;
    /* Offsets are checked unless the argument is exactly "1.0"; with no argument they are allowed. */
    const int offsets_allowed = argc < 2 || strcmp(argv[1], "1.0") != 0;

    CHECK(talvo_abi_get_abi_version() == 0);
    CHECK(talvo_abi_get_library_version() == 0);
    /* Exactly one device is required, and anything else ends the run before any device is used. */
    if (talvo_abi_get_devices(NULL, &devices, NULL) != 0 || devices->count != 1) {
        fprintf(stderr, "expected one device\n");
        return 1;
    }
    CHECK(talvo_abi_load_device_ir(NULL, devices->devices[0], NULL, IR_SOURCE, kernel_source,
                                   strlen(kernel_source), "", "client kernels", &build, NULL) == 0);
    if (build == NULL || !build->success) {
        /* A failed build prints its log, or an empty string when there is none. */
        fprintf(stderr, "the build failed: %s\n",
                build && build->build_log ? build->build_log : "");
        return 1;
    }
    CHECK(talvo_abi_get_kernel(NULL, build->program, "add_amount", &add_amount, NULL) == 0);
    CHECK(talvo_abi_get_kernel(NULL, build->program, "sizes", &sizes, NULL) == 0);
    CHECK(talvo_abi_get_kernel(NULL, build->program, "mark", &mark, NULL) == 0);
    CHECK(talvo_abi_memory_allocate_typed(NULL, "sizes seen", TYPE_UINT64, 10, &out, NULL) == 0);

    check_values(add_amount);
    check_launch_kinds(sizes, out, offsets_allowed);
    check_grid_covered(mark);

    /* Released in reverse order of acquisition. The program is released while build is still
       allocated, because its handle is read from build->program. */
    talvo_abi_release_memory(NULL, out);
    talvo_abi_release_kernel(NULL, mark);
    talvo_abi_release_kernel(NULL, sizes);
    talvo_abi_release_kernel(NULL, add_amount);
    talvo_abi_release_program(NULL, build->program);
    talvo_abi_free_build_result(NULL, build);
    talvo_abi_release_device(NULL, devices->devices[0]);
    talvo_abi_free_device_array(NULL, devices);
    if (failures == 0)
        printf("every check held\n");
    return failures == 0 ? 0 : 1;
}
