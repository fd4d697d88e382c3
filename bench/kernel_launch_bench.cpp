// An empty kernel launched and waited for (clEnqueueNDRangeKernel + clFinish) through the
// binding against the same two calls made directly on OpenCL, in one process on one device,
// queue and kernel. Prints the time per launch of each and their ratio (binding / direct); the
// binding is meant to stay within 1.05.
//
// The binding serves PoCL only as a presented OpenCL version, so the process loads the OpenCL
// test layer presenting 1.2; the direct calls go through the same layer, so the ratio shows
// what the binding and libqv add. Usage: kernel_launch_bench [--brief]
#include <cstdio>

#include "alternating_timer.h"
#include "bench_main.h"
#include "binding_1_2_queue.h"
#include "direct_opencl.h"
#include "opencl/opencl_1_2/kernel_launches.h"
#include "opencl/opencl_1_2/program.h"
#include "opencl_layer_setup.h"

namespace {

using namespace norvel::bench;

// Times one launch + finish at a time, alternating the sides launch by launch, and compares the
// medians. Both sides pass the same offset, global and local sizes; the binding builds its
// command on every launch, as a caller would.
void run(int launches, cl12::command_queue& queue, const cl12::kernel& kernel) {
    const direct_queue direct(raw_queue(queue));
    cl_kernel raw = raw_kernel(kernel);

    const auto direct_launch = [&] {
        direct.launch_one(raw);
        direct.finish();
    };
    const auto binding_launch = [&] {
        queue.enqueue_command_without_event(
            cl12::nd_range_kernel(kernel, 1, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}));
        queue.finish();
    };
    // The untimed first launches prepare the kernel.
    const auto [d, b] = alternate(launches, direct_launch, binding_launch);
    std::printf("empty kernel + finish  direct %8.1f us  binding %8.1f us  ratio %.3f\n", d * 1e6,
                b * 1e6, b / d);
}

int bench(bool brief) {
    present_all_through_layer("1.2");
    binding_1_2_queue binding;
    cl12::program program =
        binding.context.create_program_from_source("__kernel void empty(void) {}");
    program.build(binding.devices, "", nullptr, nullptr);
    const cl12::kernel kernel = program.create_kernel("empty");
    run(brief ? 20 : 4000, binding.queue, kernel);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_bench(argc, argv, "kernel_launch_bench", bench);
}
