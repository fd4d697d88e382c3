// Blocking buffer write + read through the binding against the same two calls made directly on
// OpenCL, in one process on one device and one queue, for 4 bytes and 64 MiB. Prints the time
// of each and their ratio (binding / direct); the binding is meant to stay within 1.05 and to
// copy nothing of its own.
//
// The binding serves PoCL only as a presented OpenCL version, so the process loads the OpenCL
// test layer presenting 1.2; the direct calls go through the same layer, so the ratio shows
// what the binding and libqv add. Usage: buffer_round_trip_bench [--brief]
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "alternating_timer.h"
#include "bench_main.h"
#include "binding_1_2_queue.h"
#include "direct_opencl.h"
#include "opencl/opencl_1_2/buffer_commands.h"
#include "opencl_layer_setup.h"

namespace {

using namespace norvel::bench;

struct plan {
    std::size_t size;
    int pairs;  // write + read pairs timed on each side
};

// Times one write + read pair at a time, alternating the sides pair by pair, and compares the
// medians.
void run(const plan& p, binding_1_2_queue& binding) {
    cl12::buffer buffer = binding.context.create_buffer(CL_MEM_READ_WRITE, p.size, nullptr);
    std::vector<unsigned char> source(p.size, 0x5A);
    std::vector<unsigned char> destination(p.size, 0);
    const direct_queue direct(raw_queue(binding.queue));
    cl_mem raw = raw_buffer(buffer);

    const auto direct_pair = [&] {
        direct.write(raw, true, p.size, source.data());
        direct.read(raw, true, p.size, destination.data());
    };
    const auto binding_pair = [&] {
        binding.queue.enqueue_command_without_event(
            cl12::write_buffer(buffer, true, 0, p.size, source.data()));
        binding.queue.enqueue_command_without_event(
            cl12::read_buffer(buffer, true, 0, p.size, destination.data()));
    };
    // The untimed first pairs touch the buffer's pages.
    const auto [d, b] = alternate(p.pairs, direct_pair, binding_pair);
    if (std::memcmp(source.data(), destination.data(), p.size) != 0) {
        throw std::runtime_error("the bytes read back differ from those written");
    }
    std::printf("%10zu bytes  direct %10.1f us  binding %10.1f us  ratio %.3f\n", p.size, d * 1e6,
                b * 1e6, b / d);
}

int bench(bool brief) {
    present_all_through_layer("1.2");
    binding_1_2_queue binding;
    const std::vector<plan> plans = brief ? std::vector<plan>{{4, 20}, {64u << 20, 2}}
                                          : std::vector<plan>{{4, 4000}, {64u << 20, 60}};
    for (const plan& p : plans) {
        run(p, binding);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_bench(argc, argv, "buffer_round_trip_bench", bench);
}
