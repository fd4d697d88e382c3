// The cost of a capability call against the same OpenCL call made directly: clGetDeviceInfo
// of a 32-bit value on PoCL, presented by the OpenCL test layer as OpenCL 1.0 (whose calls
// libqv serialises under one lock) and as OpenCL 2.0 (no lock), on 1, 2, 4 and 8 threads.
// Both roads go through the layer, in this one process, on the same device.
//
//   cheap_query_bench [--brief]     --brief: a few calls each, to check that it runs
#include "bench_main.h"
#include "direct_opencl.h"
#include "libqv.h"
#include "libqv_argument_blocks.h"
#include "libqv_command_ids.h"
#include "opencl_layer_setup.h"

#include <CL/cl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr cl_device_info queried = CL_DEVICE_MAX_COMPUTE_UNITS;
constexpr int thread_counts[] = {1, 2, 4, 8};

struct run_length {
    std::uint64_t calls_per_thread;
    int rounds;  // the fastest round counts
};

// A device as both roads reach it.
struct bench_device {
    const char* version;
    int version_index;
    qv_call_handle* handle;
    cl_device_id device;
};

using get_device_info_function = decltype(&clGetDeviceInfo);

// PoCL with two devices, the first presented as 1.0 and the second as 2.0; libqv's log off.
// Returns the directory of the layer's config, to be removed once OpenCL has read it.
std::string set_up_the_layer() {
    unsetenv("QV_LOG_TARGET");
    setenv("POCL_DEVICES", "pthread pthread", 1);
    return norvel::bench::use_opencl_layer(
        norvel::test::opencl_layer_config{}.present_device(0, "1.0").present_device(1, "2.0"));
}

// The device libqv serves as the version, with a call handle and its OpenCL device.
bench_device served_device(const char* version, int version_index) {
    std::uint64_t devices[8] = {};
    std::uint64_t count = 0;
    if (qv_get_root_devices(8, devices, &count, nullptr) != QV_SUCCESS)
        throw std::runtime_error("libqv lists no devices");
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(count, 8); ++i) {
        std::uint64_t node = 0;
        std::uint64_t nodes = 0;
        if (qv_find_capability_nodes(devices[i], static_cast<std::uint64_t>(version_index) + 1, 1,
                                     &node, &nodes, nullptr) != QV_SUCCESS ||
            nodes == 0)
            continue;
        qv_call_handle* handle = nullptr;
        if (qv_create_call_handle(devices[i], node, &handle, nullptr) != QV_SUCCESS)
            throw std::runtime_error("no call handle");
        qv::argument_blocks::call_handle_device_query query{};
        if (qv_call_capability(handle, qv::command_ids::call_handle_device_query(version_index),
                               &query, nullptr) != QV_SUCCESS)
            throw std::runtime_error("no device behind the call handle");
        return {version, version_index, handle, reinterpret_cast<cl_device_id>(query.device)};
    }
    throw std::runtime_error(std::string("no device served as OpenCL ") + version);
}

// Nanoseconds per call on each thread, all threads calling at once; the fastest round.
template <class MakeCall>
double nanoseconds_per_call(int threads, run_length length, const MakeCall& make_call) {
    double best = 0;
    for (int round = 0; round < length.rounds; ++round) {
        std::atomic<bool> start{false};
        std::atomic<int> ready{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                auto call = make_call();
                ready.fetch_add(1);
                while (!start.load(std::memory_order_acquire)) {
                }
                for (std::uint64_t i = 0; i < length.calls_per_thread; ++i)
                    call();
            });
        }
        while (ready.load() != threads) {
        }
        const auto begin = std::chrono::steady_clock::now();
        start.store(true, std::memory_order_release);
        for (std::thread& worker : workers)
            worker.join();
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - begin;
        const double per_call = elapsed.count() / static_cast<double>(length.calls_per_thread);
        best = round == 0 ? per_call : std::min(best, per_call);
    }
    return best;
}

// Checks that both roads give the same answer before timing them.
void check_roads_agree(const bench_device& d, get_device_info_function direct) {
    cl_uint direct_value = 0;
    if (direct(d.device, queried, sizeof direct_value, &direct_value, nullptr) != CL_SUCCESS)
        throw std::runtime_error("the direct query fails");
    cl_uint value = 0;
    qv::argument_blocks::clGetDeviceInfo block{};
    block.device = reinterpret_cast<_qv_cl_device_id*>(d.device);
    block.param_name = queried;
    block.param_value_size = sizeof value;
    block.param_value = &value;
    const std::uint64_t id =
        qv::command_ids::get(d.version_index, qv::opencl_function::clGetDeviceInfo);
    if (qv_call_capability(d.handle, id, &block, nullptr) != QV_SUCCESS ||
        block.result != CL_SUCCESS || value != direct_value)
        throw std::runtime_error("the capability call does not give the direct answer");
}

void measure(const bench_device& d, get_device_info_function direct, run_length length) {
    check_roads_agree(d, direct);
    const std::uint64_t id =
        qv::command_ids::get(d.version_index, qv::opencl_function::clGetDeviceInfo);
    for (const int threads : thread_counts) {
        const double direct_ns = nanoseconds_per_call(threads, length, [&] {
            return [&d, direct, value = cl_uint{}]() mutable {
                direct(d.device, queried, sizeof value, &value, nullptr);
            };
        });
        const double capability_ns = nanoseconds_per_call(threads, length, [&] {
            return [&d, id, value = cl_uint{},
                    block = qv::argument_blocks::clGetDeviceInfo{}]() mutable {
                block.device = reinterpret_cast<_qv_cl_device_id*>(d.device);
                block.param_name = queried;
                block.param_value_size = sizeof value;
                block.param_value = &value;
                qv_call_capability(d.handle, id, &block, nullptr);
            };
        });
        std::printf("%-7s %7d %14.1f %18.1f %9.1f %7.2f\n", d.version, threads, direct_ns,
                    capability_ns, capability_ns - direct_ns, capability_ns / direct_ns);
    }
}

int bench(bool brief) {
    const run_length length = brief ? run_length{1000, 1} : run_length{2000000, 5};
    const std::string config_directory = set_up_the_layer();
    const get_device_info_function direct = norvel::bench::opencl().clGetDeviceInfo;

    const bench_device devices[] = {served_device("1.0", 0), served_device("2.0", 3)};
    std::filesystem::remove_all(config_directory);
    std::printf(
        "clGetDeviceInfo(CL_DEVICE_MAX_COMPUTE_UNITS) through the OpenCL test layer, "
        "%llu calls per thread, fastest of %d rounds; ns per call on each thread\n",
        static_cast<unsigned long long>(length.calls_per_thread), length.rounds);
    std::printf("version threads      direct ns  capability call ns  added ns   ratio\n");
    for (const bench_device& d : devices)
        measure(d, direct, length);
    for (const bench_device& d : devices)
        qv_close_call_handle(d.handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return norvel::bench::run_bench(argc, argv, "cheap_query_bench", bench);
}
