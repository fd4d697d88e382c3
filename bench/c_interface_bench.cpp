// The runtime's C interface against the same work done directly on OpenCL, in one process on
// one device: a 64 MiB write and read of data that lives on the device, 4-byte reads of it,
// and empty kernel calls. Each C request waits for its work, so the direct side finishes its
// queue after every command too. Prints the time per request of each side and their ratio
// (C interface / direct); goals: 1.1 for 64 MiB, 1.3 for 4-byte reads, 1.35 for empty kernels.
//
// PoCL is presented as OpenCL 1.2 through the OpenCL test layer; the direct calls go through the
// same layer. Usage: c_interface_bench [--brief]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "alternating_timer.h"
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

// Alternates the two sides run by run and compares the medians.
void compare(const char* what, int runs, const std::function<void()>& direct,
             const std::function<void()>& c_interface) {
    const auto [d, c] = alternate(runs, direct, c_interface);
    std::printf("%-22s direct %10.1f us  C interface %10.1f us  ratio %.3f\n", what, d * 1e6,
                c * 1e6, c / d);
}

int bench(bool brief) {
    present_all_through_layer("1.2");

    constexpr std::uint64_t elements = 16 * 1024 * 1024;  // 64 MiB of uint32
    const std::size_t bytes = elements * sizeof(std::uint32_t);
    std::vector<std::uint32_t> data(elements, 1);
    direct_side direct(bytes);
    c_interface_side c_interface(elements);

    compare(
        "64 MiB write", brief ? 2 : 40, [&] { direct.write(bytes, data.data()); },
        [&] { c_interface.write(elements, data.data()); });
    compare(
        "64 MiB read", brief ? 2 : 40, [&] { direct.read(bytes, data.data()); },
        [&] { c_interface.read(elements, data.data()); });
    const int many = brief ? 20 : 10000;
    compare(
        "4-byte read", many, [&] { direct.read(4, data.data()); },
        [&] { c_interface.read(1, data.data()); });
    compare(
        "empty kernel call", many, [&] { direct.launch_empty(); },
        [&] { c_interface.launch_empty(); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run_bench(argc, argv, "c_interface_bench", bench);
}
