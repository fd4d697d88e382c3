// The runtime's C interface against the same work done directly on OpenCL, in one process on
// one device: a 64 MiB write and read of data that lives on the device, 4-byte reads of it,
// and empty kernel calls. Each C request waits for its work, so the direct side finishes its
// queue after every command too. Each kind is measured alternating request by request and back
// to back (rounds of requests in a row); prints the time per request of each side and their
// ratio (C interface / direct), and for back to back the process's processor time per request.
//
// PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct calls go through the
// same layer. Usage: c_interface_bench [--brief] [--load N]
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "alternating_timer.h"
#include "arm_report.h"
#include "bench_main.h"
#include "direct_context.h"
#include "interface/talvo_abi.h"
#include "opencl_layer_setup.h"

namespace {

using namespace norvel::bench;

const char* const kernels =
    "__kernel void empty(void) {}\n"
    "__kernel void touch(__global uint* data) { data[0] += 0; }\n";

// A context, queue, kernel and 64 MiB buffer of their own made directly on OpenCL.
struct direct_side {
    direct_context own{first_direct_device()};
    cl_kernel empty;
    cl_mem buffer;

    explicit direct_side(std::size_t bytes)
        : empty(own.create_kernel(kernels, "empty")), buffer(own.create_buffer(bytes)) {}

    void write(std::size_t bytes, const void* source) {
        own.queue().write(buffer, true, bytes, source);
        own.queue().finish();
    }
    void read(std::size_t bytes, void* destination) {
        own.queue().read(buffer, true, bytes, destination);
        own.queue().finish();
    }
    void launch_empty() {
        own.queue().launch_one(empty);
        own.queue().finish();
    }
};

// One work-group of one work-item.
talvo_abi_launch_range_s one_work_item() {
    talvo_abi_launch_range_s range{};
    range.words[0] = TALVO_ABI_LAUNCH_WORK_GROUPS_WITH_LOCAL_SIZE;
    for (int word = 1; word <= 5; ++word)
        range.words[word] = 1;
    return range;
}

// The same through the C interface: a memory object moved to the device by one kernel call.
struct c_interface_side {
    talvo_abi_device_array_s* devices = nullptr;
    talvo_abi_build_result_s* build = nullptr;
    talvo_abi_kernel_s* empty = nullptr;
    talvo_abi_memory_s* memory = nullptr;

    explicit c_interface_side(std::uint64_t elements) {
        check(talvo_abi_get_devices(nullptr, &devices, nullptr), "talvo_abi_get_devices");
        if (devices->count == 0)
            throw std::runtime_error("the runtime serves no device");
        check(talvo_abi_load_device_ir(nullptr, devices->devices[0], nullptr, 1, kernels,
                                       std::strlen(kernels), "", "bench", &build, nullptr),
              "talvo_abi_load_device_ir");
        talvo_abi_kernel_s* touch = nullptr;
        check(talvo_abi_get_kernel(nullptr, build->program, "empty", &empty, nullptr),
              "talvo_abi_get_kernel");
        check(talvo_abi_get_kernel(nullptr, build->program, "touch", &touch, nullptr),
              "talvo_abi_get_kernel");
        check(talvo_abi_memory_allocate_typed(nullptr, "bench", 7, elements, &memory, nullptr),
              "talvo_abi_memory_allocate_typed");
        const std::uint32_t zero = 0;
        check(talvo_abi_fill_memory(nullptr, memory, &zero, 0, elements, nullptr),
              "talvo_abi_fill_memory");
        const talvo_abi_kernel_argument_s argument = {TALVO_ABI_KERNEL_ARGUMENT_MEMORY,
                                                      reinterpret_cast<std::uintptr_t>(memory), 0};
        const talvo_abi_launch_range_s one = one_work_item();
        check(talvo_abi_kernel_call(nullptr, touch, &argument, 1, &one, nullptr),
              "talvo_abi_kernel_call");
        talvo_abi_release_kernel(nullptr, touch);
    }
    ~c_interface_side() {
        talvo_abi_release_memory(nullptr, memory);
        talvo_abi_release_kernel(nullptr, empty);
        talvo_abi_release_program(nullptr, build->program);
        talvo_abi_free_build_result(nullptr, build);
        talvo_abi_release_device(nullptr, devices->devices[0]);
        talvo_abi_free_device_array(nullptr, devices);
    }
    c_interface_side(const c_interface_side&) = delete;
    c_interface_side& operator=(const c_interface_side&) = delete;

    static void wait(talvo_abi_future_s* future) {
        long code = -1;
        check(talvo_abi_wait_future(nullptr, future, &code, nullptr, nullptr),
              "talvo_abi_wait_future");
        check(code, "the request behind the future");
    }
    void write(std::uint64_t elements, const void* source) {
        talvo_abi_future_s* future = nullptr;
        check(talvo_abi_async_write_memory(nullptr, memory, 0, elements, source, &future, nullptr),
              "talvo_abi_async_write_memory");
        wait(future);
    }
    void read(std::uint64_t elements, void* destination) {
        talvo_abi_future_s* future = nullptr;
        check(talvo_abi_async_read_memory(nullptr, memory, 0, elements, destination, &future,
                                          nullptr),
              "talvo_abi_async_read_memory");
        wait(future);
    }
    void launch_empty() {
        const talvo_abi_launch_range_s one = one_work_item();
        check(talvo_abi_kernel_call(nullptr, empty, nullptr, 0, &one, nullptr),
              "talvo_abi_kernel_call");
    }
};

// Both sides alternating `runs` times, then `rounds` rounds of `calls` in a row.
void compare(const char* what, int runs, int rounds, int calls, const std::function<void()>& direct,
             const std::function<void()>& c_interface) {
    const side_medians alternating = alternate(runs, direct, c_interface);
    const back_to_back_medians in_a_row = back_to_back(rounds, calls, direct, c_interface);
    print_arms(what, "C interface", alternating, in_a_row);
}

int bench(bool brief) {
    present_all_through_layer("1.2");

    constexpr std::uint64_t elements = 16 * 1024 * 1024;  // 64 MiB of uint32
    const std::size_t bytes = elements * sizeof(std::uint32_t);
    std::vector<std::uint32_t> data(elements, 1);
    direct_side direct(bytes);
    c_interface_side c_interface(elements);

    const int large_runs = brief ? 2 : 40;
    const int large_rounds = brief ? 2 : 6;
    const int large_calls = brief ? 1 : 6;
    compare(
        "64 MiB write", large_runs, large_rounds, large_calls,
        [&] { direct.write(bytes, data.data()); },
        [&] { c_interface.write(elements, data.data()); });
    compare(
        "64 MiB read", large_runs, large_rounds, large_calls,
        [&] { direct.read(bytes, data.data()); }, [&] { c_interface.read(elements, data.data()); });
    const int small_runs = brief ? 20 : 10000;
    const int small_rounds = brief ? 2 : 20;
    const int small_calls = brief ? 10 : 500;
    compare(
        "4-byte read", small_runs, small_rounds, small_calls, [&] { direct.read(4, data.data()); },
        [&] { c_interface.read(1, data.data()); });
    compare(
        "empty kernel call", small_runs, small_rounds, small_calls, [&] { direct.launch_empty(); },
        [&] { c_interface.launch_empty(); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_bench(argc, argv, "c_interface_bench", bench);
}
