// Kernel launch commands of every version run on PoCL through the test layer: a range of one,
// two or three dimensions reaches exactly its work-items, a local size of zeros is passed as
// zeros, OpenCL 1.0 passes no offset while later versions pass theirs, a null kernel never
// reaches OpenCL, and native kernels and 1.0 tasks run.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "launch_fixture.h"

namespace generic = norvel::quarn::generic;
namespace common = norvel::quarn::common;
namespace test = norvel::test;

namespace {

// Each work-item writes 1 + x + 10 y + 100 z where a 4 x 4 x 4 grid of cells puts it.
constexpr const char* grid_source = R"(
__kernel void grid(__global int* out) {
    size_t x = get_global_id(0), y = get_global_id(1), z = get_global_id(2);
    out[x + 4 * y + 16 * z] = (int)(1 + x + 10 * y + 100 * z);
}
__kernel void first(__global int* out) { out[0] = 42; }
)";
// 4 x 4 x 4 cells of 4-byte ints, so each buffer is 256 bytes.
constexpr std::size_t grid_cells = 64;

// The fixture adds nothing; each body runs inside launch_scene, which supplies the context, device
// and call log.
template <typename Version>
class KernelLaunch : public ::testing::Test {};
// The suite covers test::all_versions, and each instance is named by test::version_names.
TYPED_TEST_SUITE(KernelLaunch, test::all_versions, test::version_names);

template <typename Parts>
auto built_program(test::child_checks& checks, const Parts& p) {
    // The program is built for p.on only, and build status 0 is success. The program is returned
    // so its kernels can be created.
    auto program = p.in.create_program_from_source(grid_source);
    program.build({p.on}, "", nullptr, nullptr);
    checks.expect(program.build_status(p.on) == 0, "the program builds");
    return program;
}

// The cells a launch is expected to write, by global size and offset, the rest zero.
std::vector<std::int32_t> expected_grid(const generic::work_size& size,
                                        const generic::work_size& offset) {
    // For the 1-D case, once the unused dimensions are normalised, the offset is {1,0,0} and the
    // size {3,1,1}. Cells 1, 2 and 3 then expect 2, 3 and 4, and all the others expect 0.
    std::vector<std::int32_t> cells(grid_cells, 0);
    for (unsigned long z = offset[2]; z < offset[2] + size[2]; ++z) {
        for (unsigned long y = offset[1]; y < offset[1] + size[1]; ++y) {
            for (unsigned long x = offset[0]; x < offset[0] + size[0]; ++x) {
                cells[x + 4 * y + 16 * z] = static_cast<std::int32_t>(1 + x + 10 * y + 100 * z);
            }
        }
    }
    return cells;
}

// One launch to try, with its name, dimension count, offset, global size and local size.
struct launch_case {
    const char* name;
    unsigned int dimensions;
    generic::work_size offset;  // used from OpenCL 1.1 on
    generic::work_size global;
    generic::work_size local;
};

// The unused entries of a smaller range hold values OpenCL must not read. A local size of
// zeros reaches OpenCL as zeros, never as a null pointer (PoCL then picks the work-groups).
const launch_case launch_cases[] = {
    {"1-D", 1, {1, 9, 9}, {3, 9, 9}, {1, 9, 9}},
    {"1-D, local size of zeros", 1, {1, 9, 9}, {3, 9, 9}, {0, 0, 0}},
    {"2-D", 2, {0, 2, 9}, {4, 2, 9}, {2, 1, 9}},
    {"3-D", 3, {1, 1, 1}, {2, 3, 3}, {1, 1, 1}},
};

// Each case gets a fresh buffer, so cells written by an earlier case cannot pass a later one.
TYPED_TEST(KernelLaunch, ARangeWritesExactlyItsWorkItems) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto queue = scene::make_queue(p);
        auto program = built_program(checks, p);
        auto kernel = program.create_kernel("grid");
        for (const launch_case& c : launch_cases) {
            auto out = p.in.create_buffer(test::read_write_memory, grid_cells * 4, nullptr);
            const std::vector<std::int32_t> zeros(grid_cells, 0);
            // A blocking write of zeros makes every cell outside the range read back as 0.
            queue.enqueue_command_without_event(
                generic::write_buffer<traits>(out, true, 0, grid_cells * 4, zeros.data()));
            kernel.set_argument(0, out);
            // Stays all zeros for 1.0, whose launch takes no offset.
            generic::work_size offset{0, 0, 0};
            if constexpr (TypeParam::index == 0) {
                queue.enqueue_command(
                    generic::nd_range_kernel<traits>(kernel, c.dimensions, c.global, c.local));
            } else {
                offset = c.offset;
                queue.enqueue_command(generic::nd_range_kernel<traits>(
                    kernel, c.dimensions, c.offset, c.global, c.local));
            }
            // Starts at -1 so that any cell the blocking read did not overwrite shows up in the
            // comparison.
            std::vector<std::int32_t> cells(grid_cells, -1);
            queue.enqueue_command_without_event(
                generic::read_buffer<traits>(out, true, 0, grid_cells * 4, cells.data()));
            // The unused dimensions hold 9s that OpenCL must ignore. Here they become offset 0 and
            // size 1, so expected_grid loops exactly once in them. For example, global {3,9,9}
            // becomes {3,1,1}. Left as 9, z = 9 would index cell 144, past the 64 cells.
            for (unsigned int d = c.dimensions; d < 3; ++d) {
                offset[d] = 0;
            }
            generic::work_size global = c.global;
            for (unsigned int d = c.dimensions; d < 3; ++d) {
                global[d] = 1;
            }
            checks.expect(cells == expected_grid(global, offset),
                          std::string(c.name) + ": the cells written are those of the range");

            // queue, kernel, work_dim, offset, global, local, count, wait list, event
            const auto arguments = test::last_call_arguments(p.call_log, "clEnqueueNDRangeKernel");
            // Index 2 is work_dim. Indexes 4 and 5 are the global and local pointers, which must
            // be non-null even for a local size of zeros. Index 8 is the event place that
            // enqueue_command asks for.
            checks.expect(arguments.size() == 9 && arguments[2] == c.dimensions &&
                              arguments[4] != 0 && arguments[5] != 0 && arguments[8] != 0,
                          std::string(c.name) + ": sizes and an event place reach OpenCL");
            if (arguments.size() == 9) {
                // The offset pointer must be null exactly when the version is 1.0.
                checks.expect((arguments[3] == 0) == (TypeParam::index == 0),
                              std::string(c.name) + ": only OpenCL 1.0 passes no offset");
            }
        }
    });
}

// The commands are only constructed, never enqueued, and no queue is made.
TYPED_TEST(KernelLaunch, AMovedFromKernelIsRefusedBeforeOpenCL) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto program = built_program(checks, p);
        auto kernel = program.create_kernel("first");
        // kernel is left moved-from, and taken keeps the kernel object alive while the commands
        // are refused.
        auto taken = std::move(kernel);
        const generic::work_size one{1, 1, 1};
        // The launch command's constructor itself must throw invalid_kernel.
        checks.expect_throw<common::invalid_kernel>("a range of a moved-from kernel", [&] {
            if constexpr (TypeParam::index == 0) {
                generic::nd_range_kernel<traits> launch(kernel, 1, one, one);
            } else {
                generic::nd_range_kernel<traits> launch(kernel, 1, one, one, one);
            }
        });
        // Task commands are tried only on 1.0.
        if constexpr (TypeParam::index == 0) {
            checks.expect_throw<common::invalid_kernel>("a task of a moved-from kernel", [&] {
                generic::task_kernel<traits> task(kernel);
            });
        }
        // With no clEnqueueNDRangeKernel or clEnqueueTask logged, the refusals are shown to happen
        // before OpenCL.
        checks.expect(test::count_calls(p.call_log, "clEnqueueNDRangeKernel") == 0 &&
                          test::count_calls(p.call_log, "clEnqueueTask") == 0,
                      "nothing is enqueued");
    });
}

// The block handed to the host function: where to write, and what to write there.
struct native_arguments {
    int* seen;
    int value;
};

// Runs on the host with the argument block OpenCL passes it, and writes value into the caller's
// int.
void store_value(void* arguments) {
    auto* given = static_cast<native_arguments*>(arguments);
    *given->seen = given->value;
}

TYPED_TEST(KernelLaunch, NativeKernelsRunAndTasksRunWhereTheyExist) {
    using scene = test::launch_scene<TypeParam>;
    using traits = typename scene::traits;
    scene::run([](test::child_checks& checks, const typename scene::parts& p) {
        auto queue = scene::make_queue(p);
        int seen = 0;
        native_arguments arguments{&seen, 7};
        const generic::native_kernel<traits> original(store_value, &arguments, sizeof(arguments), 0,
                                                      nullptr, nullptr);
        // The copy is enqueued, so a copied native kernel must still carry the same function and
        // block.
        const generic::native_kernel<traits> copy = original;
        queue.enqueue_command_without_event(copy);
        // finish waits for the native kernel to run, so seen is written before the check reads it.
        queue.finish();
        checks.expect(seen == 7, "the host function ran with its argument block");
        // queue, function, args, cb_args, count, mem_list, args_mem_loc, count, wait list, event
        const auto logged = test::last_call_arguments(p.call_log, "clEnqueueNativeKernel");
        // Index 2 must be the caller's own block and index 3 its size. Index 9 is the event place,
        // which must be null because no event is asked for.
        checks.expect(logged.size() == 10 && logged[2] == test::address_of(&arguments) &&
                          logged[3] == sizeof(arguments) && logged[9] == 0,
                      "the copy passes the caller's block and asks for no event");

        if constexpr (TypeParam::index == 0) {
            auto program = built_program(checks, p);
            auto kernel = program.create_kernel("first");
            auto out = p.in.create_buffer(test::read_write_memory, 4, nullptr);
            kernel.set_argument(0, out);
            // The task runs "first", which writes 42 to cell 0. The blocking read that follows
            // returns that value.
            queue.enqueue_command(generic::task_kernel<traits>(kernel));
            std::int32_t value = 0;
            queue.enqueue_command_without_event(
                generic::read_buffer<traits>(out, true, 0, 4, &value));
            checks.expect(value == 42, "the task ran");
        }
    });
}

}  // namespace
