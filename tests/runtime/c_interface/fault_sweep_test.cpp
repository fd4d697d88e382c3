// Every OpenCL call of one round of memory requests and kernel calls made to fail, one at a
// time, through the C functions on PoCL behind the test layer: on one device and on two. A
// first child records the calls the round makes; then each call fails once in a child of its
// own, which must end by itself with no request having reported success over wrong data and
// no warning in its exit log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "c_requests.h"
#include "child_checks.h"
#include "interface/talvo_abi.h"
#include "opencl_layer_child.h"
#include "opencl_layer_control.h"

#if defined(__SANITIZE_ADDRESS__)
// The children's exits are checked through the runtime's own log; LeakSanitizer's exit scan is
// left to the other tests, because its thread tracer crashes at the exit of one case here
// (the first clGetKernelInfo failing on one device), which would hide what this test checks.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

using norvel::test::child_checks;
using norvel::test::layer_child;

constexpr std::uint64_t uint32_type = 7;
constexpr std::int32_t injected_status = -5;  // CL_OUT_OF_RESOURCES
// A child still running after this long hangs; the alarm ends it.
constexpr unsigned hang_bound_seconds = 120;

const char* const kernels =
    "__kernel void add_amount(__global uint* data, uint amount) {\n"
    "    data[get_global_id(0)] += amount;\n"
    "}\n";

struct sweep_setup {
    const char* name;
    const char* pocl_devices;
    std::vector<const char*> versions;  // presented, per device
};

void PrintTo(const sweep_setup& setup, std::ostream* out) {
    *out << setup.name;
}

using contents = std::array<std::uint32_t, 16>;

void keep_distinct(std::vector<contents>& arrays) {
    std::sort(arrays.begin(), arrays.end());
    arrays.erase(std::unique(arrays.begin(), arrays.end()), arrays.end());
}

// A memory object and every content it may hold now: a request that succeeded did its work, one
// that failed did all of it or none (so both stay possible).
struct tracked_memory {
    talvo_abi_memory_s* handle = nullptr;
    std::vector<contents> possible;

    void settle(bool succeeded, const std::function<void(contents&)>& work) {
        std::vector<contents> after;
        for (contents c : possible) {
            if (!succeeded)
                after.push_back(c);
            work(c);
            after.push_back(c);
        }
        keep_distinct(after);
        possible = std::move(after);
    }
};

// Every device with the program of the kernels built and its kernel.
struct devices_with_kernels {
    talvo_abi_device_array_s* devices = nullptr;
    std::vector<talvo_abi_build_result_s*> builds;
    std::vector<talvo_abi_kernel_s*> kernels_by_device;

    devices_with_kernels(child_checks& checks, std::uint64_t expected) {
        checks.expect(
            talvo_abi_get_devices(nullptr, &devices, nullptr) == 0 && devices->count == expected,
            "the devices");
        for (std::uint64_t i = 0; devices != nullptr && i < devices->count; ++i) {
            talvo_abi_build_result_s* build = nullptr;
            talvo_abi_kernel_s* kernel = nullptr;
            checks.expect(talvo_abi_load_device_ir(
                              nullptr, devices->devices[i], nullptr, norvel::test::source_ir,
                              kernels, std::strlen(kernels), "", "kernels", &build, nullptr) == 0 &&
                              build->success == 1 &&
                              talvo_abi_get_kernel(nullptr, build->program, "add_amount", &kernel,
                                                   nullptr) == 0,
                          "the kernel on device " + std::to_string(i));
            builds.push_back(build);
            kernels_by_device.push_back(kernel);
        }
    }
    ~devices_with_kernels() {
        for (std::size_t i = 0; i < builds.size(); ++i) {
            talvo_abi_release_kernel(nullptr, kernels_by_device[i]);
            if (builds[i] != nullptr)
                talvo_abi_release_program(nullptr, builds[i]->program);
            talvo_abi_free_build_result(nullptr, builds[i]);
        }
        for (std::uint64_t i = 0; devices != nullptr && i < devices->count; ++i)
            talvo_abi_release_device(nullptr, devices->devices[i]);
        talvo_abi_free_device_array(nullptr, devices);
    }
    devices_with_kernels(const devices_with_kernels&) = delete;
    devices_with_kernels& operator=(const devices_with_kernels&) = delete;

    talvo_abi_kernel_s* first() const { return kernels_by_device.front(); }
    talvo_abi_kernel_s* last() const { return kernels_by_device.back(); }
};

// The round's requests, each checked only for what it may report: `faultless` expects every
// request to succeed, otherwise any may fail, but a read that succeeds returns a possible
// content.
class round_of_requests {
public:
    round_of_requests(child_checks& checks, bool faultless)
        : checks_(checks), faultless_(faultless) {}

    void run(const devices_with_kernels& scene) {
        tracked_memory a = allocate("a");
        tracked_memory b = allocate("b");
        std::vector<std::uint32_t> counting(16);
        for (std::uint32_t i = 0; i < 16; ++i)
            counting[i] = i;
        // Until both objects hold known contents there is nothing to check a read against.
        if (a.handle != nullptr && b.handle != nullptr && write(a, 0, counting) &&
            fill(b, 7, 0, 16)) {
            copy(a, 0, b, 0, 4);
            add(scene.first(), a, 1);
            add(scene.last(), b, 2);
            copy(a, 4, b, 4, 4);
            fill(a, 3, 8, 4);
            write(b, 12, {9, 9, 9, 9});
            add(scene.last(), a, 1);
            copy(b, 0, a, 12, 4);
            read(a);
            read(b);
        }
        talvo_abi_release_memory(nullptr, a.handle);
        talvo_abi_release_memory(nullptr, b.handle);
    }

private:
    void outcome(talvo_abi_status status, const std::string& what) {
        if (faultless_)
            checks_.expect(status == 0, what + " succeeds without faults");
    }

    tracked_memory allocate(const char* label) {
        tracked_memory memory;
        outcome(talvo_abi_memory_allocate_typed(nullptr, label, uint32_type, 16, &memory.handle,
                                                nullptr),
                std::string("allocating ") + label);
        memory.possible = {contents{}};
        return memory;
    }

    bool write(tracked_memory& memory, std::uint64_t start,
               const std::vector<std::uint32_t>& values) {
        talvo_abi_future_s* future = nullptr;
        long code = talvo_abi_async_write_memory(nullptr, memory.handle, start, values.size(),
                                                 values.data(), &future, nullptr);
        if (code == 0 && talvo_abi_wait_future(nullptr, future, &code, nullptr, nullptr) != 0)
            code = -1;
        outcome(code, "a write");
        memory.settle(code == 0, [&](contents& c) {
            std::copy(values.begin(), values.end(), c.begin() + start);
        });
        return code == 0;
    }

    bool fill(tracked_memory& memory, std::uint32_t value, std::uint64_t start,
              std::uint64_t count) {
        const talvo_abi_status status =
            talvo_abi_fill_memory(nullptr, memory.handle, &value, start, count, nullptr);
        outcome(status, "a fill");
        memory.settle(status == 0,
                      [&](contents& c) { std::fill_n(c.begin() + start, count, value); });
        return status == 0;
    }

    void copy(tracked_memory& from, std::uint64_t from_start, tracked_memory& to,
              std::uint64_t to_start, std::uint64_t count) {
        const talvo_abi_status status = talvo_abi_copy_memory(nullptr, from.handle, from_start,
                                                              to.handle, to_start, count, nullptr);
        outcome(status, "a copy");
        std::vector<contents> after;
        for (const contents& source : from.possible) {
            tracked_memory copied{to.handle, to.possible};
            copied.settle(status == 0, [&](contents& c) {
                std::copy_n(source.begin() + from_start, count, c.begin() + to_start);
            });
            after.insert(after.end(), copied.possible.begin(), copied.possible.end());
        }
        keep_distinct(after);
        to.possible = std::move(after);
    }

    void add(talvo_abi_kernel_s* kernel, tracked_memory& memory, std::uint32_t amount) {
        const talvo_abi_kernel_argument_s arguments[] = {
            {TALVO_ABI_KERNEL_ARGUMENT_MEMORY, reinterpret_cast<std::uintptr_t>(memory.handle), 0},
            {TALVO_ABI_KERNEL_ARGUMENT_VALUE, uint32_type,
             reinterpret_cast<std::uintptr_t>(&amount)}};
        // One dimension, no offset, 16 work-items in one group.
        const talvo_abi_launch_range_s range{
            {TALVO_ABI_LAUNCH_EXPLICIT, 1, 0, 0, 0, 16, 1, 1, 16, 1, 1}};
        const talvo_abi_status status =
            talvo_abi_kernel_call(nullptr, kernel, arguments, 2, &range, nullptr);
        outcome(status, "a kernel call");
        memory.settle(status == 0, [&](contents& c) {
            for (std::uint32_t& element : c)
                element += amount;
        });
    }

    void read(const tracked_memory& memory) {
        contents values{};
        talvo_abi_future_s* future = nullptr;
        long code = talvo_abi_async_read_memory(nullptr, memory.handle, 0, 16, values.data(),
                                                &future, nullptr);
        if (code == 0 && talvo_abi_wait_future(nullptr, future, &code, nullptr, nullptr) != 0)
            code = -1;
        outcome(code, "a read");
        std::string read_text;
        for (const std::uint32_t value : values)
            read_text += " " + std::to_string(value);
        checks_.expect(code != 0 || std::find(memory.possible.begin(), memory.possible.end(),
                                              values) != memory.possible.end(),
                       "a read that succeeds returns what the requests made, not" + read_text);
    }

    child_checks& checks_;
    bool faultless_;
};

const std::string round_calls_file = "round_calls.txt";

// Sets the child up as the setup says, logging warnings of the runtime to its talvo.log.
void prepare(layer_child& child, const sweep_setup& setup) {
    child.set("POCL_DEVICES", setup.pocl_devices)
        .set("TALVO_LOG_TARGET", "file")
        .set("TALVO_LOG_LEVEL", "warn");
    for (std::size_t i = 0; i < setup.versions.size(); ++i)
        child.config().present_device(static_cast<int>(i), setup.versions[i]);
}

// Runs the round in the child; with a call log, writes the round's calls to round_calls_file
// as "<function> <n>", n counting that function's calls since the process started.
norvel::test::child_result run_round(layer_child& child, const sweep_setup& setup,
                                     const std::string& call_log, bool faultless) {
    return child.run([&] {
        alarm(hang_bound_seconds);
        child_checks checks;
        {
            devices_with_kernels scene(checks, setup.versions.size());
            std::size_t mark = 0;
            std::map<std::string, int> counts;
            if (!call_log.empty()) {
                for (const std::string& name : norvel::test::calls_since(call_log, mark))
                    ++counts[name];
            }
            round_of_requests(checks, faultless).run(scene);
            if (!call_log.empty()) {
                std::ofstream out(round_calls_file);
                for (const std::string& name : norvel::test::calls_since(call_log, mark))
                    out << name << ' ' << ++counts[name] << '\n';
            }
        }
        return checks.exit_status();
    });
}

// What went wrong in a child, or an empty text.
std::string problems_of(const norvel::test::child_result& result, const layer_child& child) {
    std::string problems;
    if (result.signal != 0)
        problems += "ended by signal " + std::to_string(result.signal) + "\n";
    else if (result.exit_status != 0)
        problems += "exit status " + std::to_string(result.exit_status) + "\n";
    problems += result.output;
    const std::string log = norvel::test::read_file(child.directory() + "/talvo.log");
    for (const char* level : {"[warning]", "[critical]"}) {
        if (log.find(level) != std::string::npos) {
            problems += log;
            break;
        }
    }
    return problems;
}

class FaultSweep : public testing::TestWithParam<sweep_setup> {};

TEST_P(FaultSweep, EveryCallOfTheRoundFailingOnceEndsCleanly) {
    const sweep_setup& setup = GetParam();
    std::vector<std::pair<std::string, int>> calls;
    {
        layer_child recording;
        prepare(recording, setup);
        const std::string log = recording.log_calls();
        const auto result = run_round(recording, setup, log, true);
        ASSERT_EQ(problems_of(result, recording), "");
        std::ifstream in(recording.directory() + "/" + round_calls_file);
        std::string function;
        int n = 0;
        while (in >> function >> n)
            calls.emplace_back(function, n);
    }
    ASSERT_FALSE(calls.empty());

    for (const auto& [function, n] : calls) {
        layer_child child;
        prepare(child, setup);
        child.config().fail_call(function, n, injected_status);
        const std::string problems = problems_of(run_round(child, setup, "", false), child);
        EXPECT_EQ(problems, "") << function << " call " << n << " failing";
    }
}

INSTANTIATE_TEST_SUITE_P(Round, FaultSweep,
                         testing::Values(sweep_setup{"OneDevice", "pthread", {"1.2"}},
                                         sweep_setup{
                                             "TwoDevices", "pthread pthread", {"1.2", "2.0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
